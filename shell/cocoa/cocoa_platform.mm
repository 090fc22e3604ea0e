// The AppKit run loop: one NSApplication per process, on the main thread.
// Launch creates the manifest's windows; closing the last one ends the
// process through AppKit's own terminate, with status 0.

#include "shell/backend.hpp"
#include "shell/cocoa/cocoa_menu.hpp"
#include "shell/cocoa/cocoa_signals.hpp"
#include "shell/cocoa/cocoa_window_system.hpp"

#include <dispatch/dispatch.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace shell::cocoa {
class CocoaPlatform;
}

@interface ShellAppDelegate : NSObject <NSApplicationDelegate>
- (instancetype)initWithPlatform:(shell::cocoa::CocoaPlatform*)platform;
@end

namespace shell::cocoa {

namespace {

// The loop notices a stop only when it handles its next event.
void stop_run_loop() {
    [NSApp stop:nil];
    NSEvent* wake = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                       location:NSZeroPoint
                                  modifierFlags:0
                                      timestamp:0
                                   windowNumber:0
                                        context:nil
                                        subtype:0
                                          data1:0
                                          data2:0];
    [NSApp postEvent:wake atStart:YES];
}

}  // namespace

class CocoaPlatform final : public Platform {
public:
    explicit CocoaPlatform(PlatformOptions options) : m_options(std::move(options)) {}

    base::Result<int> run(std::function<base::Result<void>()> launched) override {
        if (![NSThread isMainThread]) {
            return base::Error{"error while running the application: the run loop must run on the main thread"};
        }
        m_launched = std::move(launched);
        @autoreleasepool {
            NSApplication* app = [NSApplication sharedApplication];
            // A regular application with a Dock icon and a menu bar, also when
            // started outside its bundle.
            [app setActivationPolicy:NSApplicationActivationPolicyRegular];
            // The windows are not documents: AppKit adds no tab bar and no
            // tab items to the View and Window menus.
            [NSWindow setAllowsAutomaticWindowTabbing:NO];
            m_delegate = [[ShellAppDelegate alloc] initWithPlatform:this];
            [app setDelegate:m_delegate];
            quit_on_termination_signals([this] { close_every_window(); });
            [app run];
        }
        // Reached only when the loop was stopped: closing the last window
        // terminates the process inside the loop.
        if (m_launch_error) return *m_launch_error;
        return 0;
    }

    base::Result<void> create_window(WindowPlan plan) override {
        NSWindow* parent = nil;
        if (plan.config.parent) {
            parent = find_window(*plan.config.parent);
            if (parent == nil) {
                return base::Error{"window " + plan.config.label + " names the parent window " + *plan.config.parent +
                                   ", which does not exist"};
            }
        }
        NSURL* first_url = [NSURL URLWithString:ns_string(plan.webview.first_url)];
        if (first_url == nil) {
            return base::Error{"window " + plan.config.label +
                               " has no valid first address: " + plan.webview.first_url};
        }
        const std::string webview_label = plan.webview.label;
        auto web_view = ORVANE_TRY(create_web_view(plan.config, std::move(plan.webview)));

        ShellWindow* created = ORVANE_TRY(create_ns_window(plan.config, parent, web_view));
        // Typing and the Edit menu reach the page without a click first.
        [created setInitialFirstResponder:web_view];
        // The menu bar follows the key window; the rest of each event goes on.
        auto on_event = [this, forward = std::move(plan.on_window_event)](const WindowEvent& event) {
            if (const auto* focus = std::get_if<WindowEvent::FocusChanged>(&event.what); focus && focus->focused) {
                m_menus.window_became_key(event.label);
            }
            if (forward) forward(event);
        };
        watch_window(created, web_view, webview_label, std::move(on_event), [this](NSWindow* closed) {
            if (const manifest::WindowConfig* config = window_config_of(closed)) m_menus.window_closed(config->label);
            [m_windows removeObject:closed];
        });
        [m_windows addObject:created];
        [web_view loadRequest:[NSURLRequest requestWithURL:first_url]];
        if (plan.config.visible) show(created, plan.config);
        return {};
    }

    std::vector<std::string> window_labels() const override { return cocoa::window_labels(m_windows); }
    std::optional<WindowSnapshot> window(std::string_view label) const override {
        return window_snapshot(m_windows, label);
    }
    std::vector<WebViewSnapshot> webviews() const override { return webview_snapshots(m_windows); }
    std::vector<MonitorInfo> monitors() const override { return monitor_infos(); }
    std::optional<PhysicalPosition> cursor_position() const override { return pointer_position(); }
    DisplayServer display_server() const override { return DisplayServer::quartz; }
    void toggle_maximize(std::string_view label) override { cocoa::toggle_maximize(m_windows, label); }
    void run_page_script(std::string_view webview_label, std::string script) override {
        cocoa::run_page_script(m_windows, webview_label, script);
    }

    base::Result<void> set_menu_bar(std::string_view window_label, menu::MenuBar bar) override {
        if (window_label.empty()) {
            m_menus.set_app_bar(std::move(bar));
            return {};
        }
        if (find_window(window_label) == nil) return base::Error{"window " + std::string(window_label) + " not found"};
        m_menus.set_window_bar(std::string(window_label), std::move(bar));
        return {};
    }
    base::Result<void> popup_menu(std::string_view window_label, menu::Submenu menu,
                                  std::optional<MenuPoint> at) override {
        NSWindow* window = find_window(window_label);
        WKWebView* web_view = window != nil ? web_view_of(window) : nil;
        if (web_view == nil) return base::Error{"window " + std::string(window_label) + " not found"};
        cocoa::popup_menu(web_view, menu, at);
        return {};
    }
    bool set_system_menu(SystemMenu role, menu::Submenu menu) override {
        m_menus.set_system_menu(role, menu);
        return true;
    }

    void post_to_main(std::function<void()> task) override {
        auto shared = std::make_shared<std::function<void()>>(std::move(task));
        dispatch_async(dispatch_get_main_queue(), ^{
            (*shared)();
        });
    }

    // Called by the application delegate.
    void finished_launching() {
        if (m_has_launched) return;
        m_has_launched = true;
        if (auto launched = m_launched(); !launched) {
            m_launch_error = base::Error{launched.error()};
            for (NSWindow* window in [m_windows copy]) [window close];
            [m_windows removeAllObjects];
            stop_run_loop();
        }
    }

    // A termination request closes every window as its user would; one that
    // refuses is closed all the same, and without windows the application
    // terminates itself.
    void close_every_window() {
        for (NSWindow* window in [m_windows copy]) [window performClose:nil];
        for (NSWindow* window in [m_windows copy]) [window close];
        if (m_windows.count == 0) [NSApp terminate:nil];
    }

    // Closing the last window ends the application, unless a failed launch
    // is closing them on its way out and `run` is to answer that failure.
    bool terminates_after_last_window() const { return !m_launch_error.has_value(); }

private:
    NSWindow* find_window(std::string_view label) const { return cocoa::find_window(m_windows, label); }

    static void show(NSWindow* window, const manifest::WindowConfig& config) {
        if (config.maximized && ![window isZoomed]) [window zoom:nil];
        if (config.focus && config.focusable) {
            [NSApp activateIgnoringOtherApps:YES];
            [window makeKeyAndOrderFront:nil];
            if (WKWebView* web_view = web_view_of(window); web_view != nil) [window makeFirstResponder:web_view];
        } else {
            [window orderFront:nil];
        }
        // Full screen needs a window that is on screen.
        if (config.fullscreen) [window toggleFullScreen:nil];
    }

    PlatformOptions m_options;
    ShellAppDelegate* m_delegate = nil;  // the application keeps its delegate weakly
    NSMutableArray<NSWindow*>* m_windows = [NSMutableArray array];
    std::function<base::Result<void>()> m_launched;
    bool m_has_launched = false;
    std::optional<base::Error> m_launch_error;
    MenuBars m_menus;
};

}  // namespace shell::cocoa

@implementation ShellAppDelegate {
    shell::cocoa::CocoaPlatform* _platform;
}

- (instancetype)initWithPlatform:(shell::cocoa::CocoaPlatform*)platform {
    if ((self = [super init])) _platform = platform;
    return self;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
    (void)notification;
    _platform->finished_launching();
}

- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender {
    (void)sender;
    return _platform->terminates_after_last_window() ? YES : NO;
}

// Restored window state is decoded with secure coding only; from macOS 14
// AppKit warns about every application that does not say so.
- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app {
    (void)app;
    return YES;
}

// A click on the Dock icon while the application runs. The answer tells
// AppKit whether to do its usual reopen handling: only while a window is
// visible, so with none visible nothing is created or shown.
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)visible {
    (void)sender;
    return visible;
}

@end

namespace shell {

std::unique_ptr<Platform> create_platform(PlatformOptions options) {
    return std::make_unique<cocoa::CocoaPlatform>(std::move(options));
}

}  // namespace shell
