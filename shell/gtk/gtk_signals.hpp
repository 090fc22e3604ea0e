#pragma once

// Termination requests from outside: SIGTERM (a session that ends, `kill`)
// and SIGINT (Ctrl+C in a terminal).

#include <gtk/gtk.h>

namespace shell::gtk {

// From now on, the first SIGTERM or SIGINT closes every window of `app` as
// its user would, so the program ends as it does when its last window is
// closed. Once that request is taken, both signals have their default action
// again: a second one ends the process at once, however long closing takes.
void quit_on_termination_signals(GtkApplication* app);

}  // namespace shell::gtk
