#pragma once

// The GTK side of the window system: queries by label over the
// application's windows, and the watch that turns GTK's signals into window
// and page events.

#include "shell/gtk/gtk_backend.hpp"
#include "shell/window_system.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

// Reports, on the main thread, what happens to a window and to the web view
// in its state. Called once per window, before it is shown.
void watch_window(GtkWindow* window, std::function<void(const WindowEvent&)> on_window_event);

std::vector<std::string> window_labels(GtkApplication* app);
std::optional<WindowSnapshot> window_snapshot(GtkApplication* app, std::string_view label);
std::vector<WebViewSnapshot> webview_snapshots(GtkApplication* app);
std::vector<MonitorInfo> monitor_infos();
std::optional<PhysicalPosition> pointer_position();
DisplayServer display_server();
// On Wayland, every time the window is shown, tells the compositor the
// application's identifier as the window's application id. GTK would name
// the program's file instead; desktops find the desktop entry, and with it
// the window's icon, by this id.
void name_window_after_application(GtkWindow* window, const std::string& application_id);
void toggle_maximize(GtkApplication* app, std::string_view label);
void run_page_script(GtkApplication* app, std::string_view webview_label, const std::string& script);

}  // namespace shell::gtk
