// Windows, web views and screens as the window, web-view and event families
// see them. AppKit measures in points from the primary screen's bottom-left
// corner; pages get physical pixels from its top-left corner
// (portable/screen_geometry).

#include "shell/cocoa/cocoa_window_system.hpp"
#include "shell/cocoa/portable/screen_geometry.hpp"

#include <optional>
#include <utility>

namespace shell::cocoa {

namespace {

AppKitRect appkit_rect(NSRect rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

// A window follows the system's appearance unless its definition names one.
manifest::Theme theme_of(NSWindow* window) {
    const manifest::WindowConfig* config = window_config_of(window);
    if (config != nullptr && config->theme) return *config->theme;
    NSAppearance* appearance = [window effectiveAppearance];
    NSAppearanceName name =
        [appearance bestMatchFromAppearancesWithNames:[NSArray arrayWithObjects:NSAppearanceNameAqua,
                                                                                NSAppearanceNameDarkAqua, nil]];
    return [name isEqualToString:NSAppearanceNameDarkAqua] ? manifest::Theme::dark : manifest::Theme::light;
}

PhysicalSize inner_size_of(NSWindow* window) {
    const NSRect content = [window contentRectForFrameRect:[window frame]];
    return physical_size(content.size.width, content.size.height, [window backingScaleFactor]);
}

PhysicalPosition outer_position_of(NSWindow* window) {
    return physical_rect(appkit_rect([window frame]), primary_screen_height(), [window backingScaleFactor]).position;
}

MonitorInfo monitor_info(NSScreen* screen) {
    MonitorInfo info;
    const double scale = [screen backingScaleFactor];
    const double primary = primary_screen_height();
    if (NSString* name = [screen localizedName]; name != nil) info.name = std_string(name);
    info.bounds = physical_rect(appkit_rect([screen frame]), primary, scale);
    info.work_area = physical_rect(appkit_rect([screen visibleFrame]), primary, scale);
    info.scale_factor = scale;
    NSArray<NSScreen*>* screens = [NSScreen screens];
    info.primary = [screens count] > 0 && [screens objectAtIndex:0] == screen;
    return info;
}

}  // namespace

NSWindow* find_window(NSArray<NSWindow*>* windows, std::string_view label) {
    for (NSWindow* window in windows) {
        const manifest::WindowConfig* config = window_config_of(window);
        if (config != nullptr && config->label == label) return window;
    }
    return nil;
}

}  // namespace shell::cocoa

// What the shell remembers about one window, to report changes only.
@interface ShellWindowWatch : NSObject <NSWindowDelegate, ShellAppearanceObserver>
@property (nonatomic, weak) WKWebView* webView;
- (instancetype)initWithWindow:(ShellWindow*)window
                  webviewLabel:(std::string)webviewLabel
                       onEvent:(std::function<void(const shell::WindowEvent&)>)onEvent
                      onClosed:(std::function<void(NSWindow*)>)onClosed;
- (const std::string&)webviewLabel;
@end

@implementation ShellWindowWatch {
    __weak ShellWindow* _window;
    std::string _webviewLabel;
    std::function<void(const shell::WindowEvent&)> _onEvent;
    std::function<void(NSWindow*)> _onClosed;
    std::optional<shell::PhysicalSize> _size;
    std::optional<shell::PhysicalPosition> _position;
    std::optional<bool> _focused;
    double _scale;
    manifest::Theme _theme;
}

- (instancetype)initWithWindow:(ShellWindow*)window
                  webviewLabel:(std::string)webviewLabel
                       onEvent:(std::function<void(const shell::WindowEvent&)>)onEvent
                      onClosed:(std::function<void(NSWindow*)>)onClosed {
    if ((self = [super init])) {
        _window = window;
        _webviewLabel = std::move(webviewLabel);
        _onEvent = std::move(onEvent);
        _onClosed = std::move(onClosed);
        _scale = [window backingScaleFactor];
        _theme = shell::cocoa::theme_of(window);
    }
    return self;
}

- (const std::string&)webviewLabel {
    return _webviewLabel;
}

- (void)report:(shell::WindowEvent::What)what {
    ShellWindow* window = _window;
    const manifest::WindowConfig* config = window != nil ? [window config] : nullptr;
    if (config == nullptr || !_onEvent) return;
    _onEvent(shell::WindowEvent{config->label, std::move(what)});
}

- (void)geometryChanged {
    ShellWindow* window = _window;
    if (window == nil) return;
    const shell::PhysicalSize size = shell::cocoa::inner_size_of(window);
    if (_size != size) {
        _size = size;
        [self report:shell::WindowEvent::Resized{size}];
    }
    const shell::PhysicalPosition position = shell::cocoa::outer_position_of(window);
    if (_position != position) {
        _position = position;
        [self report:shell::WindowEvent::Moved{position}];
    }
}

- (void)focusChanged:(bool)focused {
    if (_focused == focused) return;
    _focused = focused;
    [self report:shell::WindowEvent::FocusChanged{focused}];
}

- (void)windowDidResize:(NSNotification*)notification {
    (void)notification;
    [self geometryChanged];
}

- (void)windowDidMove:(NSNotification*)notification {
    (void)notification;
    [self geometryChanged];
}

- (void)windowDidBecomeKey:(NSNotification*)notification {
    (void)notification;
    [self focusChanged:true];
}

- (void)windowDidResignKey:(NSNotification*)notification {
    (void)notification;
    [self focusChanged:false];
}

- (void)windowDidChangeBackingProperties:(NSNotification*)notification {
    (void)notification;
    ShellWindow* window = _window;
    if (window == nil || [window backingScaleFactor] == _scale) return;
    _scale = [window backingScaleFactor];
    [self report:shell::WindowEvent::ScaleChanged{_scale, shell::cocoa::inner_size_of(window)}];
}

- (void)contentAppearanceDidChange {
    ShellWindow* window = _window;
    if (window == nil) return;
    const manifest::Theme theme = shell::cocoa::theme_of(window);
    if (theme == _theme) return;
    _theme = theme;
    [self report:shell::WindowEvent::ThemeChanged{theme}];
}

// The request is reported whether or not the window may close.
- (BOOL)windowShouldClose:(NSWindow*)sender {
    [self report:shell::WindowEvent::CloseRequested{}];
    const manifest::WindowConfig* config = shell::cocoa::window_config_of(sender);
    return config == nullptr || config->closable;
}

- (void)windowWillClose:(NSNotification*)notification {
    NSWindow* window = [notification object];
    [self report:shell::WindowEvent::Destroyed{}];
    if (_onClosed) _onClosed(window);
}

@end

namespace shell::cocoa {

void watch_window(ShellWindow* window, WKWebView* web_view, const std::string& webview_label,
                  std::function<void(const WindowEvent&)> on_window_event, std::function<void(NSWindow*)> on_closed) {
    ShellWindowWatch* watch = [[ShellWindowWatch alloc] initWithWindow:window
                                                          webviewLabel:webview_label
                                                               onEvent:std::move(on_window_event)
                                                              onClosed:std::move(on_closed)];
    watch.webView = web_view;
    window.keptDelegate = watch;
    [window setDelegate:watch];
    if (const manifest::WindowConfig* config = [window config]; config != nullptr && config->drag_drop_enabled) {
        __weak ShellWindowWatch* weak_watch = watch;
        take_file_drags(web_view, [weak_watch](WindowEvent::What what) { [weak_watch report:std::move(what)]; });
    }
}

WKWebView* web_view_of(NSWindow* window) {
    id delegate = [window delegate];
    if (![delegate isKindOfClass:[ShellWindowWatch class]]) return nil;
    ShellWindowWatch* watch = delegate;
    return watch.webView;
}

std::vector<std::string> window_labels(NSArray<NSWindow*>* windows) {
    std::vector<std::string> labels;
    for (NSWindow* window in windows) {
        if (const manifest::WindowConfig* config = window_config_of(window)) labels.push_back(config->label);
    }
    return labels;
}

std::optional<WindowSnapshot> window_snapshot(NSArray<NSWindow*>* windows, std::string_view label) {
    NSWindow* window = find_window(windows, label);
    if (window == nil) return std::nullopt;
    const manifest::WindowConfig& config = *window_config_of(window);
    const double scale = [window backingScaleFactor];
    const double primary = primary_screen_height();
    const NSRect frame = [window frame];
    const NSWindowStyleMask mask = [window styleMask];

    WindowSnapshot snapshot;
    snapshot.label = config.label;
    snapshot.title = std_string([window title]);
    snapshot.scale_factor = scale;
    const PhysicalRect outer = physical_rect(appkit_rect(frame), primary, scale);
    const PhysicalRect inner = physical_rect(appkit_rect([window contentRectForFrameRect:frame]), primary, scale);
    snapshot.outer_position = outer.position;
    snapshot.outer_size = outer.size;
    snapshot.inner_position = inner.position;
    snapshot.inner_size = inner.size;
    if (NSScreen* screen = [window screen]; screen != nil) snapshot.monitor = monitor_info(screen);

    WindowFlags& flags = snapshot.flags;
    flags.fullscreen = (mask & NSWindowStyleMaskFullScreen) != 0;
    flags.minimized = [window isMiniaturized];
    flags.maximized = [window isZoomed];
    flags.focused = [window isKeyWindow];
    flags.decorated = (mask & NSWindowStyleMaskTitled) != 0;
    flags.resizable = (mask & NSWindowStyleMaskResizable) != 0;
    flags.maximizable = config.maximizable;
    flags.minimizable = config.minimizable;
    flags.closable = (mask & NSWindowStyleMaskClosable) != 0;
    flags.visible = [window isVisible];
    flags.enabled = true;  // AppKit windows have no disabled state
    flags.always_on_top = [window level] >= NSFloatingWindowLevel;

    snapshot.theme = theme_of(window);
    snapshot.activity_name = config.activity_name;
    snapshot.scene_identifier = config.requested_by_scene_identifier;
    return snapshot;
}

std::vector<WebViewSnapshot> webview_snapshots(NSArray<NSWindow*>* windows) {
    std::vector<WebViewSnapshot> webviews;
    for (NSWindow* window in windows) {
        WKWebView* web_view = web_view_of(window);
        const manifest::WindowConfig* config = window_config_of(window);
        if (web_view == nil || config == nullptr) continue;
        ShellWindowWatch* watch = static_cast<ShellWindowWatch*>([window delegate]);
        const double scale = [window backingScaleFactor];
        WebViewSnapshot snapshot;
        snapshot.label = [watch webviewLabel];
        snapshot.window_label = config->label;
        // Where the web view sits within the content area, from its top-left corner.
        NSView* content = [window contentView];
        const NSRect bounds = [web_view bounds];
        const NSRect in_content = [web_view convertRect:bounds toView:content];
        const double top = [content isFlipped]
                               ? in_content.origin.y
                               : [content bounds].size.height - (in_content.origin.y + in_content.size.height);
        snapshot.position = {static_cast<std::int32_t>(in_content.origin.x * scale),
                             static_cast<std::int32_t>(top * scale)};
        snapshot.size = physical_size(bounds.size.width, bounds.size.height, scale);
        webviews.push_back(std::move(snapshot));
    }
    return webviews;
}

std::vector<MonitorInfo> monitor_infos() {
    std::vector<MonitorInfo> monitors;
    for (NSScreen* screen in [NSScreen screens]) monitors.push_back(monitor_info(screen));
    return monitors;
}

std::optional<PhysicalPosition> pointer_position() {
    const NSPoint location = [NSEvent mouseLocation];
    double scale = 1.0;
    for (NSScreen* screen in [NSScreen screens]) {
        if (NSPointInRect(location, [screen frame])) {
            scale = [screen backingScaleFactor];
            break;
        }
    }
    return physical_point(location.x, location.y, primary_screen_height(), scale);
}

void toggle_maximize(NSArray<NSWindow*>* windows, std::string_view label) {
    // Zooming a zoomed window restores it.
    if (NSWindow* window = find_window(windows, label); window != nil) [window zoom:nil];
}

void run_page_script(NSArray<NSWindow*>* windows, std::string_view webview_label, const std::string& script) {
    for (NSWindow* window in windows) {
        WKWebView* web_view = web_view_of(window);
        id delegate = [window delegate];
        if (web_view == nil || ![delegate isKindOfClass:[ShellWindowWatch class]]) continue;
        ShellWindowWatch* watch = delegate;
        if ([watch webviewLabel] != webview_label) continue;
        // The page's own world, where its callbacks live; nothing waits for a result.
        [web_view evaluateJavaScript:ns_string(script) completionHandler:nil];
        return;
    }
}

}  // namespace shell::cocoa
