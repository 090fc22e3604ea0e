#pragma once

// How a window definition becomes a macOS window: the parts of the style mask,
// the settings made on the window once it exists, its size limits and where
// it is placed. The backend only hands these values to AppKit.

#include "manifest/window_config.hpp"

#include <optional>

namespace shell::cocoa {

enum class WindowLevel { normal, floating, below_normal };

struct WindowLook {
    // Style mask. A window without decorations is borderless: it has no title
    // bar to carry a close or minimise button.
    bool titled = true;
    bool closable = true;
    bool miniaturizable = true;
    bool resizable = true;
    bool full_size_content_view = false;  // the page runs under the title bar (overlay)
    // Settings made after the window exists.
    bool zoom_button_enabled = true;
    bool full_screen_primary = true;  // the window may enter full screen
    bool titlebar_transparent = false;
    bool title_hidden = false;
    bool opaque = true;
    bool has_shadow = true;
    bool content_shared = true;  // false: kept out of screen captures and recordings
    bool join_all_spaces = false;
    WindowLevel level = WindowLevel::normal;

    bool operator==(const WindowLook&) const = default;
};

WindowLook window_look(const manifest::WindowConfig& config);

// AppKit's value for "no upper limit" on a content size.
inline constexpr double k_no_size_limit = 3.40282347e+38;  // FLT_MAX

struct ContentSizes {
    double width = 0.0;  // the initial content size, within the limits
    double height = 0.0;
    double min_width = 0.0;
    double min_height = 0.0;
    double max_width = k_no_size_limit;
    double max_height = k_no_size_limit;

    bool operator==(const ContentSizes&) const = default;
};

// Absent limits are no limits. The initial size is held within the limits;
// where a minimum exceeds the maximum, the minimum wins.
ContentSizes content_sizes(const manifest::WindowConfig& config);

// A point in AppKit's screen space: its origin is the bottom-left corner of
// the primary screen and y grows upwards.
struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where the window's top-left corner goes, for a definition whose x and y
// count from the primary screen's top-left corner downwards; nothing unless
// both are given, and the system places the window.
std::optional<ScreenPoint> frame_top_left(const manifest::WindowConfig& config, double primary_screen_height);

}  // namespace shell::cocoa
