#pragma once

// What the window, web-view and event families ask of a backend: the state of
// its windows, web views and monitors, looked up by label, and a way to run a
// script in a page. Positions and sizes are physical pixels (logical points
// times the scale factor); positions are on the virtual screen, whose origin
// is the top-left corner of the primary arrangement of monitors.

#include "manifest/window_config.hpp"
#include "shell/display_server.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;
    // Half-open: the right and bottom edges belong to the next rectangle.
    bool contains(PhysicalPosition point) const {
        const std::int64_t left = position.x;
        const std::int64_t top = position.y;
        return point.x >= left && point.y >= top && point.x < left + std::int64_t{size.width} &&
               point.y < top + std::int64_t{size.height};
    }
    bool operator==(const PhysicalRect&) const = default;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalRect bounds;
    PhysicalRect work_area;
    double scale_factor = 1.0;
    bool primary = false;
    bool operator==(const MonitorInfo&) const = default;
};

// The flags a page can ask about. The ones the user cannot see change
// (maximizable, minimizable) come from the window's definition.
struct WindowFlags {
    bool fullscreen = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool decorated = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool enabled = true;
    bool always_on_top = false;
};

// One window as it stands now.
struct WindowSnapshot {
    std::string label;
    std::string title;
    double scale_factor = 1.0;
    PhysicalPosition inner_position;  // the top-left corner of the content area
    PhysicalSize inner_size;          // the content area
    PhysicalPosition outer_position;  // the top-left corner of the frame
    PhysicalSize outer_size;          // content area and frame
    WindowFlags flags;
    manifest::Theme theme = manifest::Theme::light;
    std::optional<MonitorInfo> monitor;  // the monitor holding most of the window
    // Carried from the definition; this shell gives them no behaviour.
    std::optional<std::string> activity_name;
    std::optional<std::string> scene_identifier;
};

// One web view: its place within its window's content area.
struct WebViewSnapshot {
    std::string label;
    std::string window_label;
    PhysicalPosition position;
    PhysicalSize size;
};

// What happened to a window, as the backend reports it on the main thread.
struct WindowEvent {
    struct Resized {
        PhysicalSize inner_size;
    };
    struct Moved {
        PhysicalPosition outer_position;
    };
    struct FocusChanged {
        bool focused;
    };
    struct CloseRequested {};
    struct ThemeChanged {
        manifest::Theme theme;
    };
    struct ScaleChanged {
        double scale_factor;
        PhysicalSize inner_size;
    };
    struct Destroyed {};
    // Files dragged from elsewhere over the window, which the shell takes
    // instead of the page. Positions are physical pixels from the top-left
    // corner of the content area; paths are absolute.
    struct DragEntered {
        std::vector<std::string> paths;
        PhysicalPosition position;
    };
    struct DragMoved {
        PhysicalPosition position;
    };
    struct DragDropped {
        std::vector<std::string> paths;
        PhysicalPosition position;
    };
    struct DragLeft {};
    using What = std::variant<Resized, Moved, FocusChanged, CloseRequested, ThemeChanged, ScaleChanged, Destroyed,
                              DragEntered, DragMoved, DragDropped, DragLeft>;

    std::string label;
    What what;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Main thread only, like everything a backend does to windows.
    virtual std::vector<std::string> window_labels() const = 0;
    virtual std::optional<WindowSnapshot> window(std::string_view label) const = 0;
    virtual std::vector<WebViewSnapshot> webviews() const = 0;
    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual std::optional<PhysicalPosition> cursor_position() const = 0;
    // Which display server the windows are on, which decides what can be known of them.
    virtual DisplayServer display_server() const = 0;

    // Maximises the window, or restores it when it is maximised. Whether the
    // window may be maximised is the caller's decision.
    virtual void toggle_maximize(std::string_view label) = 0;

    // Runs `script` in the main world of the page the web view shows now;
    // nothing happens when there is no such web view.
    virtual void run_page_script(std::string_view webview_label, std::string script) = 0;
};

}  // namespace shell
