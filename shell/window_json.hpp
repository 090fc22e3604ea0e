#pragma once

// How windows, web views, monitors and window events look to pages.
//   position  {"x": int, "y": int}              physical pixels
//   size      {"width": int, "height": int}     physical pixels
//   monitor   {"name": text|null, "position", "size",
//              "workArea": {"position", "size"}, "scaleFactor": number}

#include "bridge/command_args.hpp"
#include "shell/window_system.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

bridge::Json position_json(PhysicalPosition position);
bridge::Json size_json(PhysicalSize size);
bridge::Json monitor_json(const MonitorInfo& monitor);
std::string_view theme_name(manifest::Theme theme);

// The monitor whose area holds the point, if any.
std::optional<MonitorInfo> monitor_at(const std::vector<MonitorInfo>& monitors, PhysicalPosition point);

// A window event as the bus carries it: the event's name, and a payload that
// names the window ("label") beside what changed.
struct EventMessage {
    std::string name;
    bridge::Json payload;
};
EventMessage window_event_message(const WindowEvent& event);

// Sent to every listener when a window has gone; the payload names it.
inline constexpr std::string_view k_window_destroyed_event = "app:window-destroyed";

}  // namespace shell
