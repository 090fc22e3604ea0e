#pragma once

// Termination requests from outside: SIGTERM (a session that ends, `kill`)
// and SIGINT (Ctrl+C in a terminal).

#include <functional>

namespace shell::cocoa {

// From now on, the first SIGTERM or SIGINT runs `quit` on the main queue.
// Once that request is taken, both signals have their default action again:
// a second one ends the process at once, however long quitting takes.
void quit_on_termination_signals(std::function<void()> quit);

}  // namespace shell::cocoa
