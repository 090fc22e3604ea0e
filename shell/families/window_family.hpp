#pragma once

// The window family: what a page may ask about windows and monitors, and the
// maximise toggle of drag regions. A command acts on the calling page's
// window, or on the window named by an optional `label` argument.

#include "bridge/command_family.hpp"
#include "shell/window_system.hpp"

#include <memory>

namespace shell {

std::unique_ptr<bridge::CommandFamily> make_window_family(WindowSystem& windows);

// Whether a maximise toggle may act: only on a window that can be maximised
// and resized.
bool may_toggle_maximize(const WindowFlags& flags);

}  // namespace shell
