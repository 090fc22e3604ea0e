#include "shell/gtk/window_state.hpp"

namespace shell::gtk {

namespace {

constexpr const char* k_window_state_key = "shell-window-state";

}  // namespace

WindowState::~WindowState() {
    // The web view goes with the window, before its state; this covers one
    // that outlives it anyway (a window that was never made).
    if (WebKitWebView* view = web_view.get(); view != nullptr) {
        g_signal_handlers_disconnect_by_data(view, this);
        if (file_drag) g_signal_handlers_disconnect_by_data(view, file_drag.get());
    }
}

void keep_window_state(GtkWindow* window, std::unique_ptr<WindowState> state) {
    g_object_set_data_full(G_OBJECT(window), k_window_state_key, state.release(),
                           [](gpointer p) { delete static_cast<WindowState*>(p); });
}

WindowState* window_state(GtkWindow* window) {
    return static_cast<WindowState*>(g_object_get_data(G_OBJECT(window), k_window_state_key));
}

WindowState* window_state(WebKitWebView* web_view) {
    if (web_view == nullptr) return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
    return GTK_IS_WINDOW(top) ? window_state(GTK_WINDOW(top)) : nullptr;
}

}  // namespace shell::gtk
