/*
 * Converts monitors, geometry and window events into the Json shapes and event names that pages
 * receive. The small converters nest into one another, so a monitor uses the position and size
 * forms. window_event_message turns each WindowEvent alternative into an event name plus a payload
 * that starts with the window's label.
 */
#include "shell/window_json.hpp"

#include <type_traits>

namespace shell {

bridge::Json position_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

bridge::Json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

bridge::Json monitor_json(const MonitorInfo& monitor) {
    // A monitor with no name gets a JSON null rather than an empty string.
    return {
        {"name", monitor.name ? bridge::Json(*monitor.name) : bridge::Json()},
        {"position", position_json(monitor.bounds.position)},
        {"size", size_json(monitor.bounds.size)},
        {"workArea",
         {{"position", position_json(monitor.work_area.position)}, {"size", size_json(monitor.work_area.size)}}},
        {"scaleFactor", monitor.scale_factor},
    };
}

// Every theme other than dark reads as "light".
std::string_view theme_name(manifest::Theme theme) { return theme == manifest::Theme::dark ? "dark" : "light"; }

// The first monitor in the list whose half-open bounds hold the point wins, so for overlapping
// monitors the order decides; a point with x equal to left plus width lies outside that monitor.
std::optional<MonitorInfo> monitor_at(const std::vector<MonitorInfo>& monitors, PhysicalPosition point) {
    for (const MonitorInfo& monitor : monitors) {
        if (monitor.bounds.contains(point)) return monitor;
    }
    return std::nullopt;
}

namespace {

// A drag's paths, when it carries them, and the pointer.
void add_drag(bridge::Json& payload, const std::vector<std::string>* paths, PhysicalPosition position) {
    // Only the enter and drop events pass paths; a drag-over passes null, and its payload has no
    // "paths" key.
    if (paths != nullptr) payload["paths"] = *paths;
    payload["x"] = position.x;
    payload["y"] = position.y;
}

}  // namespace

EventMessage window_event_message(const WindowEvent& event) {
    bridge::Json payload{{"label", event.label}};
    std::string name = std::visit(
        [&payload](const auto& what) -> std::string {
            using What = std::decay_t<decltype(what)>;
            // For example, a Resized to 800 by 600 gives the name "window:resized" and the payload
            // {"label": ..., "width": 800, "height": 600}.
            if constexpr (std::is_same_v<What, WindowEvent::Resized>) {
                payload["width"] = what.inner_size.width;
                payload["height"] = what.inner_size.height;
                return "window:resized";
            } else if constexpr (std::is_same_v<What, WindowEvent::Moved>) {
                payload["x"] = what.outer_position.x;
                payload["y"] = what.outer_position.y;
                return "window:moved";
            } else if constexpr (std::is_same_v<What, WindowEvent::FocusChanged>) {
                payload["focused"] = what.focused;
                return "window:focus-changed";
            } else if constexpr (std::is_same_v<What, WindowEvent::CloseRequested>) {
                return "window:close-requested";
            } else if constexpr (std::is_same_v<What, WindowEvent::ThemeChanged>) {
                payload["theme"] = theme_name(what.theme);
                return "window:theme-changed";
            } else if constexpr (std::is_same_v<What, WindowEvent::ScaleChanged>) {
                payload["scaleFactor"] = what.scale_factor;
                payload["width"] = what.inner_size.width;
                payload["height"] = what.inner_size.height;
                return "window:scale-changed";
            } else if constexpr (std::is_same_v<What, WindowEvent::Destroyed>) {
                return "window:destroyed";
            } else if constexpr (std::is_same_v<What, WindowEvent::DragEntered>) {
                add_drag(payload, &what.paths, what.position);
                return "window:drag-enter";
            } else if constexpr (std::is_same_v<What, WindowEvent::DragMoved>) {
                add_drag(payload, nullptr, what.position);
                return "window:drag-over";
            } else if constexpr (std::is_same_v<What, WindowEvent::DragDropped>) {
                add_drag(payload, &what.paths, what.position);
                return "window:drag-drop";
            } else {
                // Any alternative added to WindowEvent::What that is not handled above lands here
                // and fails to compile.
                static_assert(std::is_same_v<What, WindowEvent::DragLeft>);
                return "window:drag-leave";
            }
        },
        event.what);
    return {std::move(name), std::move(payload)};
}

}  // namespace shell
