// A top-level AppKit window made from a window definition. What the
// definition means for the window is decided in portable/window_look; this
// file hands those values to AppKit.

#include "shell/cocoa/cocoa_backend.hpp"
#include "shell/cocoa/portable/window_look.hpp"

#include <optional>

@implementation ShellWindow {
    std::optional<manifest::WindowConfig> _config;
}

- (void)keepConfig:(const manifest::WindowConfig&)config {
    _config = config;
}

- (const manifest::WindowConfig*)config {
    return _config ? &*_config : nullptr;
}

// A window that may not take the focus never becomes key; one without a
// title bar still may, which AppKit would otherwise refuse it.
- (BOOL)canBecomeKeyWindow {
    return _config ? _config->focusable : YES;
}

- (BOOL)canBecomeMainWindow {
    return _config ? _config->focusable : YES;
}

@end

namespace shell::cocoa {

namespace {

NSWindowStyleMask style_mask(const WindowLook& look) {
    NSWindowStyleMask mask = look.titled ? NSWindowStyleMaskTitled : NSWindowStyleMaskBorderless;
    if (look.closable) mask |= NSWindowStyleMaskClosable;
    if (look.miniaturizable) mask |= NSWindowStyleMaskMiniaturizable;
    if (look.resizable) mask |= NSWindowStyleMaskResizable;
    if (look.full_size_content_view) mask |= NSWindowStyleMaskFullSizeContentView;
    return mask;
}

NSWindowLevel window_level(WindowLevel level) {
    switch (level) {
        case WindowLevel::floating: return NSFloatingWindowLevel;
        case WindowLevel::below_normal: return NSNormalWindowLevel - 1;
        case WindowLevel::normal: break;
    }
    return NSNormalWindowLevel;
}

// Without a position the system places the window. AppKit leaves that to
// the application: the first window is centred, each further one cascades
// from the one before, as document windows do.
void place_by_system(NSWindow* window) {
    // The zero point leaves a window where it is and answers where the next goes.
    static NSPoint next = NSZeroPoint;
    if (NSEqualPoints(next, NSZeroPoint)) [window center];
    next = [window cascadeTopLeftFromPoint:next];
}

NSColor* color_of(const manifest::Color& color) {
    return [NSColor colorWithSRGBRed:color.r / 255.0 green:color.g / 255.0 blue:color.b / 255.0 alpha:color.a / 255.0];
}

}  // namespace

// The first screen is the one with the menu bar.
double primary_screen_height() {
    NSArray<NSScreen*>* screens = [NSScreen screens];
    if ([screens count] == 0) return 0.0;
    NSScreen* primary = [screens objectAtIndex:0];
    return [primary frame].size.height;
}

const manifest::WindowConfig* window_config_of(NSWindow* window) {
    if (![window isKindOfClass:[ShellWindow class]]) return nullptr;
    ShellWindow* ours = static_cast<ShellWindow*>(window);
    return [ours config];
}

base::Result<ShellWindow*> create_ns_window(const manifest::WindowConfig& config, NSWindow* parent, NSView* content) {
    if (config.width <= 0 || config.height <= 0) {
        return base::Error{"window " + config.label + " has no area: width and height must be positive"};
    }
    const WindowLook look = window_look(config);
    const ContentSizes sizes = content_sizes(config);

    ShellWindow* window = [[ShellWindow alloc] initWithContentRect:NSMakeRect(0, 0, sizes.width, sizes.height)
                                                         styleMask:style_mask(look)
                                                           backing:NSBackingStoreBuffered
                                                             defer:NO];
    // The platform's list owns the window: closing must not release it too.
    [window setReleasedWhenClosed:NO];
    [window keepConfig:config];

    [window setContentMinSize:NSMakeSize(sizes.min_width, sizes.min_height)];
    [window setContentMaxSize:NSMakeSize(sizes.max_width, sizes.max_height)];
    if (auto top_left = frame_top_left(config, primary_screen_height())) {
        [window setFrameTopLeftPoint:NSMakePoint(top_left->x, top_left->y)];
    } else {
        place_by_system(window);
    }
    if (config.center) [window center];

    [window setTitle:ns_string(config.title)];
    [window setTitlebarAppearsTransparent:look.titlebar_transparent];
    [window setTitleVisibility:look.title_hidden ? NSWindowTitleHidden : NSWindowTitleVisible];
    [[window standardWindowButton:NSWindowZoomButton] setEnabled:look.zoom_button_enabled];

    NSWindowCollectionBehavior behavior = [window collectionBehavior];
    if (look.full_screen_primary) {
        behavior |= NSWindowCollectionBehaviorFullScreenPrimary;
    } else {
        behavior |= NSWindowCollectionBehaviorFullScreenNone;
    }
    if (look.join_all_spaces) behavior |= NSWindowCollectionBehaviorCanJoinAllSpaces;
    [window setCollectionBehavior:behavior];

    [window setLevel:window_level(look.level)];
    [window setHasShadow:look.has_shadow];
    [window setSharingType:look.content_shared ? NSWindowSharingReadOnly : NSWindowSharingNone];
    [window setOpaque:look.opaque];
    if (!look.opaque) {
        [window setBackgroundColor:[NSColor clearColor]];
    } else if (config.background_color) {
        [window setBackgroundColor:color_of(*config.background_color)];
    }
    if (config.theme) {
        // Without a theme the window follows the system's appearance.
        [window setAppearance:[NSAppearance appearanceNamed:*config.theme == manifest::Theme::dark
                                                                ? NSAppearanceNameDarkAqua
                                                                : NSAppearanceNameAqua]];
    }
    if (config.tabbing_identifier) [window setTabbingIdentifier:ns_string(*config.tabbing_identifier)];

    [window setContentView:content];
    if (parent != nil) [parent addChildWindow:window ordered:NSWindowAbove];
    return window;
}

}  // namespace shell::cocoa
