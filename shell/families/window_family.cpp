/*
 * Builds the "window" command table. Each getter from window_queries becomes a command that first
 * resolves the target window (the one named by `label`, or the caller's) and then reads one field
 * of that snapshot. Monitor, cursor and maximise-toggle commands are added beside the getters.
 * Last, every entry is wrapped once more, so unavailable_window_command can refuse it for the
 * current display server before its handler runs. The table is registered with the drag-regions
 * script.
 */
#include "shell/families/window_family.hpp"

#include "shell/families/table_family.hpp"
#include "shell/window_json.hpp"
#include "shell_scripts.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace shell {

bool may_toggle_maximize(const WindowFlags& flags) { return flags.maximizable && flags.resizable; }

namespace {

// The window the call is about: the caller's own, or the one it names.
base::Result<WindowSnapshot> target_window(const WindowSystem& windows, const bridge::Invocation& call) {
    bridge::CommandArgs args(call.command, call.payload);
    auto named = ORVANE_TRY(args.optional_string("label"));
    // Unlike the web view lookup, this looks the label up through windows.window. An empty result
    // becomes a not-found error that names the label.
    const std::string& label = named.has_value() ? *named : call.caller.window_label;
    auto window = windows.window(label);
    if (!window) return base::Error{"window `" + label + "` not found"};
    return std::move(*window);
}

// The number is floored before the range check, so 10.7 gives 10 and -0.5 gives -1. NaN and
// infinities fail isfinite, and 3e9 is above 2147483647. In those cases the error echoes the value
// as it was sent.
base::Result<std::int32_t> read_coordinate(const bridge::CommandArgs& args, std::string_view key) {
    auto value = ORVANE_TRY(args.number(key));
    const double floored = std::floor(value);
    if (!std::isfinite(floored) || floored < std::numeric_limits<std::int32_t>::min() ||
        floored > std::numeric_limits<std::int32_t>::max()) {
        return base::Error{bridge::invalid_args(
            key, args.command(),
            "invalid value: `" + bridge::Json(value).dump() + "`, expected a 32-bit pixel coordinate")};
    }
    // The cast comes only after the range check, because converting an out-of-range double to
    // int32 is undefined behaviour.
    return static_cast<std::int32_t>(floored);
}

// Absent text becomes JSON null, not an empty string, so an empty name stays distinct from no name
// at all.
bridge::Json optional_text(const std::optional<std::string>& text) {
    return text ? bridge::Json(*text) : bridge::Json();
}

bridge::Json optional_monitor(const std::optional<MonitorInfo>& monitor) {
    return monitor ? monitor_json(*monitor) : bridge::Json();
}

using WindowQuery = std::function<bridge::Json(const WindowSnapshot&)>;

// The getters: each one answers from the window as it stands now.
std::vector<std::pair<const char*, WindowQuery>> window_queries() {
    // Each name here is also the command's name. make_window_family moves the lambdas out of this
    // list, so a fresh list is built on every call.
    return {
        {"scale_factor", [](const WindowSnapshot& w) { return bridge::Json(w.scale_factor); }},
        {"inner_position", [](const WindowSnapshot& w) { return position_json(w.inner_position); }},
        {"outer_position", [](const WindowSnapshot& w) { return position_json(w.outer_position); }},
        {"inner_size", [](const WindowSnapshot& w) { return size_json(w.inner_size); }},
        {"outer_size", [](const WindowSnapshot& w) { return size_json(w.outer_size); }},
        {"is_fullscreen", [](const WindowSnapshot& w) { return bridge::Json(w.flags.fullscreen); }},
        {"is_minimized", [](const WindowSnapshot& w) { return bridge::Json(w.flags.minimized); }},
        {"is_maximized", [](const WindowSnapshot& w) { return bridge::Json(w.flags.maximized); }},
        {"is_focused", [](const WindowSnapshot& w) { return bridge::Json(w.flags.focused); }},
        {"is_decorated", [](const WindowSnapshot& w) { return bridge::Json(w.flags.decorated); }},
        {"is_resizable", [](const WindowSnapshot& w) { return bridge::Json(w.flags.resizable); }},
        {"is_maximizable", [](const WindowSnapshot& w) { return bridge::Json(w.flags.maximizable); }},
        {"is_minimizable", [](const WindowSnapshot& w) { return bridge::Json(w.flags.minimizable); }},
        {"is_closable", [](const WindowSnapshot& w) { return bridge::Json(w.flags.closable); }},
        {"is_visible", [](const WindowSnapshot& w) { return bridge::Json(w.flags.visible); }},
        {"is_enabled", [](const WindowSnapshot& w) { return bridge::Json(w.flags.enabled); }},
        {"is_always_on_top", [](const WindowSnapshot& w) { return bridge::Json(w.flags.always_on_top); }},
        {"title", [](const WindowSnapshot& w) { return bridge::Json(w.title); }},
        {"theme", [](const WindowSnapshot& w) { return bridge::Json(theme_name(w.theme)); }},
        {"current_monitor", [](const WindowSnapshot& w) { return optional_monitor(w.monitor); }},
        {"activity_name", [](const WindowSnapshot& w) { return optional_text(w.activity_name); }},
        {"scene_identifier", [](const WindowSnapshot& w) { return optional_text(w.scene_identifier); }},
    };
}

}  // namespace

std::unique_ptr<bridge::CommandFamily> make_window_family(WindowSystem& windows) {
    TableFamily::Commands commands;
    for (auto& [name, query] : window_queries()) {
        commands[name] = answer_with(
            [&windows, query = std::move(query)](const bridge::Invocation& call) -> base::Result<bridge::Json> {
                auto window = ORVANE_TRY(target_window(windows, call));
                return query(window);
            });
    }
    commands["get_all_windows"] = answer_with([&windows](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return bridge::Json(windows.window_labels());
    });
    commands["available_monitors"] = answer_with([&windows](const bridge::Invocation&) -> base::Result<bridge::Json> {
        bridge::Json list = bridge::Json::array();
        for (const MonitorInfo& monitor : windows.monitors()) list.push_back(monitor_json(monitor));
        return list;
    });
    commands["primary_monitor"] = answer_with([&windows](const bridge::Invocation&) -> base::Result<bridge::Json> {
        for (const MonitorInfo& monitor : windows.monitors()) {
            // The first monitor flagged primary is returned. If none is flagged the answer is
            // null, not an error.
            if (monitor.primary) return monitor_json(monitor);
        }
        return bridge::Json();
    });
    commands["monitor_from_point"] =
        answer_with([&windows](const bridge::Invocation& call) -> base::Result<bridge::Json> {
            bridge::CommandArgs args(call.command, call.payload);
            auto x = ORVANE_TRY(read_coordinate(args, "x"));
            auto y = ORVANE_TRY(read_coordinate(args, "y"));
            // Both coordinates must pass read_coordinate before any lookup happens. A point that
            // lies on no monitor yields null through optional_monitor.
            return optional_monitor(monitor_at(windows.monitors(), PhysicalPosition{x, y}));
        });
    commands["cursor_position"] = answer_with([&windows](const bridge::Invocation&) -> base::Result<bridge::Json> {
        auto position = windows.cursor_position();
        // Unlike primary_monitor, an unknown cursor position is reported as an error, not as null.
        if (!position) return base::Error{"the cursor's position is not known"};
        return position_json(*position);
    });
    commands["internal_toggle_maximize"] =
        answer_with([&windows](const bridge::Invocation& call) -> base::Result<bridge::Json> {
            auto window = ORVANE_TRY(target_window(windows, call));
            // A window that cannot be maximised ignores the toggle, as its title bar would.
            if (may_toggle_maximize(window.flags)) windows.toggle_maximize(window.label);
            // The answer is null whether or not the toggle acted, so the page cannot tell a
            // refused toggle from one that happened.
            return bridge::Json();
        });
    // A command whose answer the display server keeps from its clients is refused, saying so.
    for (auto& [name, handler] : commands) {
        // The key is copied into the closure so the name is still available when the call arrives.
        // The original handler is moved in and runs only when the command is not refused.
        handler = [&windows, name = name, handler = std::move(handler)](const bridge::Invocation& call,
                                                                        bridge::Reply reply) {
            // The display server is consulted on every call. A refusal rejects the reply with its
            // message and returns without reaching the inner handler.
            if (auto refused = unavailable_window_command(windows.display_server(), name)) {
                reply.reject(std::move(*refused));
                return;
            }
            handler(call, std::move(reply));
        };
    }
    return std::make_unique<TableFamily>("window", std::vector<std::string_view>{scripts::drag_regions},
                                         std::move(commands));
}

}  // namespace shell
