#pragma once

// What a display server lets a program know about where things are. On
// Wayland the compositor alone places windows and keeps the pointer: a client
// learns neither its windows' place on the screen nor the pointer's, and
// cannot move a window. Window commands whose answer would be such a place are
// refused there with a text that says so, instead of a number made up.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class DisplayServer { x11, wayland, quartz };

// Whether windows' places on the screen and the pointer's are known to a client.
bool knows_screen_positions(DisplayServer server);

// The error that answers `command` of the window family on `server`, when
// the server keeps that answer from its clients; nothing when it does not.
std::optional<std::string> unavailable_window_command(DisplayServer server, std::string_view command);

}  // namespace shell
