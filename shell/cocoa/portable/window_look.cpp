/*
 * Derives AppKit window settings from a window definition. window_look maps decoration and
 * behaviour flags to the style mask and the later settings. content_sizes clamps the initial size
 * into its limits, and frame_top_left flips a top-down position into AppKit's bottom-up space.
 */
#include "shell/cocoa/portable/window_look.hpp"

#include <algorithm>

namespace shell::cocoa {

WindowLook window_look(const manifest::WindowConfig& config) {
    WindowLook look;
    look.titled = config.decorations;
    look.closable = config.decorations && config.closable;
    look.miniaturizable = config.decorations && config.minimizable;
    look.resizable = config.resizable;
    look.full_size_content_view = config.decorations && config.title_bar_style == manifest::TitleBarStyle::overlay;

    // The green button zooms or enters full screen: both need a window that
    // may change its size.
    look.zoom_button_enabled = config.maximizable && config.resizable;
    // Full screen stays allowed when the definition asks for it, even when the zoom button is off.
    look.full_screen_primary = look.zoom_button_enabled || config.fullscreen;
    look.titlebar_transparent = config.decorations && config.title_bar_style != manifest::TitleBarStyle::visible;
    look.title_hidden = config.hidden_title;
    look.opaque = !config.transparent;
    look.has_shadow = config.shadow;
    look.content_shared = !config.content_protected;
    look.join_all_spaces = config.visible_on_all_workspaces;
    // always_on_top wins when both level flags are set.
    if (config.always_on_top) {
        look.level = WindowLevel::floating;
    } else if (config.always_on_bottom) {
        look.level = WindowLevel::below_normal;
    }
    return look;
}

ContentSizes content_sizes(const manifest::WindowConfig& config) {
    ContentSizes sizes;
    sizes.min_width = config.min_width.value_or(0.0);
    sizes.min_height = config.min_height.value_or(0.0);
    sizes.max_width = config.max_width.value_or(k_no_size_limit);
    sizes.max_height = config.max_height.value_or(k_no_size_limit);
    // The maximum is applied first and the minimum last, so the minimum wins: width 500 with
    // minimum 800 and maximum 600 becomes 800.
    sizes.width = std::max(std::min(config.width, sizes.max_width), sizes.min_width);
    sizes.height = std::max(std::min(config.height, sizes.max_height), sizes.min_height);
    return sizes;
}

std::optional<ScreenPoint> frame_top_left(const manifest::WindowConfig& config, double primary_screen_height) {
    if (!config.has_position()) return std::nullopt;
    // For example, y 100 on a 900-point primary screen becomes 800, counted up from the bottom.
    return ScreenPoint{*config.x, primary_screen_height - *config.y};
}

}  // namespace shell::cocoa
