#pragma once

// The definition of one native window and its web view: every setting with its
// default, the application's window `main`, and the reader for definitions
// written as JSON text.
//
// JSON forms of the composite settings:
//   url                    "index.html" (a path within the app's own content) or
//                          "https://example.com/" (an address with a scheme is external)
//   preventOverflow        true / false, or a margin {"width": W, "height": H}
//                          (unsigned 32-bit integers)
//   trafficLightPosition   {"x": X, "y": Y} (numbers)
//   windowEffects          {"effects": ["..."], "state": "...", "radius": R, "color": C}
//                          ("effects" required; the others optional or null)
//   backgroundColor        [r, g, b] or [r, g, b, a] (integers 0 to 255; alpha defaults
//                          to 255), or "#rrggbb" / "#rrggbbaa" (hex digits, either case)
//   dataStoreIdentifier    an array of 16 integers 0 to 255
//   proxyUrl               an absolute address (with a scheme)
// Every optional setting also takes null, meaning absent.

#include "base/result.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace manifest {

// The first page of a web view: a path within the application's own content,
// or an absolute external address.
class ContentAddress {
public:
    enum class Kind { app_path, external };

    ContentAddress() = default;
    static ContentAddress app_path(std::string path) { return ContentAddress(Kind::app_path, std::move(path)); }
    // A text with a scheme ("https:", "about:", ...) is external; any other
    // non-empty text is an app path.
    static base::Result<ContentAddress> from_text(std::string_view text);

    Kind kind() const { return m_kind; }
    bool is_external() const { return m_kind == Kind::external; }
    const std::string& text() const { return m_text; }

    bool operator==(const ContentAddress&) const = default;

private:
    ContentAddress(Kind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind = Kind::app_path;
    std::string m_text = "index.html";
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ScrollBarStyle { default_style, fluent_overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Color&) const = default;
};

struct LogicalPosition {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const LogicalPosition&) const = default;
};

// Keep-within-the-work-area with a margin instead of a plain flag.
struct OverflowMargin {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const OverflowMargin&) const = default;
};
using PreventOverflow = std::variant<bool, OverflowMargin>;

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<Color> color;
    bool operator==(const WindowEffects&) const = default;
};

using DataStoreIdentifier = std::array<std::uint8_t, 16>;

inline constexpr std::string_view k_default_window_title = "Untitled";

// One field per setting, in the order of the definition's keys; a
// default-constructed value is the default definition.
struct WindowConfig {
    std::string label = "main";
    bool create = true;
    ContentAddress url;
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800.0;
    double height = 600.0;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<PreventOverflow> prevent_overflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title{k_default_window_title};
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<Theme> theme;  // absent: follow the system's appearance
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    std::optional<LogicalPosition> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<WindowEffects> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<std::string> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<Color> background_color;
    std::optional<BackgroundThrottling> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::string> data_directory;
    std::optional<DataStoreIdentifier> data_store_identifier;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::default_style;
    std::optional<std::string> activity_name;
    std::optional<std::string> created_by_activity_name;
    std::optional<std::string> requested_by_scene_identifier;
    bool general_autofill_enabled = true;

    // A position is applied only when both edges are given; otherwise the
    // system places the window.
    bool has_position() const { return x.has_value() && y.has_value(); }

    bool operator==(const WindowConfig&) const = default;
};

// The application's one window.
WindowConfig main_window_config();

// Reads a definition from JSON text. Absent keys keep their defaults. Refused,
// with nothing half-built returned: text that is not a JSON object, a key that
// is not accepted, a key given twice (in one form or in two), a value of the
// wrong type or form.
base::Result<WindowConfig> parse_window_config(std::string_view json_text);

// Every key form the reader accepts, each key followed by its other forms.
std::span<const std::string_view> accepted_window_keys();

}  // namespace manifest
