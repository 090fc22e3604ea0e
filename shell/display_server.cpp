/*
 * Tells which window commands a display server cannot answer. On Wayland, a fixed table maps the
 * three position commands to their refusal texts; any other server gets no error.
 */
#include "shell/display_server.hpp"

#include <array>
#include <utility>

namespace shell {

bool knows_screen_positions(DisplayServer server) { return server != DisplayServer::wayland; }

std::optional<std::string> unavailable_window_command(DisplayServer server, std::string_view command) {
    if (knows_screen_positions(server)) return std::nullopt;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> k_unknown{{
        {"inner_position", "the window's position is not available on Wayland"},
        {"outer_position", "the window's position is not available on Wayland"},
        {"cursor_position", "the cursor's position is not available on Wayland"},
    }};
    // Names compare exactly, so any command not in the table gets no error on Wayland either.
    for (const auto& [name, text] : k_unknown) {
        if (name == command) return std::string(text);
    }
    return std::nullopt;
}

}  // namespace shell
