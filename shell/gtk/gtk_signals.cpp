#include "shell/gtk/gtk_signals.hpp"

#include "shell/gtk/gobject_ptr.hpp"

#include <glib-unix.h>

#include <csignal>

namespace shell::gtk {

namespace {

struct TerminationWatch {
    GtkApplication* app = nullptr;
    guint on_term = 0;
    guint on_interrupt = 0;
};

// One run loop per process, so one watch.
TerminationWatch& termination_watch() {
    static TerminationWatch watch;
    return watch;
}

// What a window's close button sends, handled at once: the window's
// delete-event handlers run, and the window goes unless one of them refuses.
void send_delete_event(GtkWidget* window) {
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    if (gdk_window == nullptr) return;  // never shown: nothing to click on
    const auto event = adopt<&gdk_event_free>(gdk_event_new(GDK_DELETE));
    // The event keeps a reference to its window, which freeing it releases.
    event->any.window = GDK_WINDOW(g_object_ref(gdk_window));
    event->any.send_event = TRUE;
    gtk_main_do_event(event.get());
}

gboolean close_every_window(gpointer data) {
    auto* app = static_cast<GtkApplication*>(data);
    if (gtk_application_get_windows(app) == nullptr) {
        // Asked to end before the first window came: nothing to close, so the loop stops.
        g_application_quit(G_APPLICATION(app));
        return G_SOURCE_REMOVE;
    }
    // Held while closing: a closed window leaves the application's list and may be freed.
    GList* windows = g_list_copy_deep(
        gtk_application_get_windows(app),
        [](gconstpointer w, gpointer) { return g_object_ref(const_cast<gpointer>(w)); }, nullptr);
    for (GList* w = windows; w != nullptr; w = w->next) send_delete_event(GTK_WIDGET(w->data));
    // A window that refuses its close button is not kept open against a request to end.
    for (GList* w = windows; w != nullptr; w = w->next) {
        if (g_list_find(gtk_application_get_windows(app), w->data) != nullptr) gtk_widget_destroy(GTK_WIDGET(w->data));
    }
    g_list_free_full(windows, g_object_unref);
    return G_SOURCE_REMOVE;
}

gboolean on_termination_signal(gpointer data) {
    TerminationWatch& watch = termination_watch();
    const bool was_term = GPOINTER_TO_INT(data) == SIGTERM;
    // GLib gives a signal its default action back when its last source goes:
    // this one goes when the callback returns, the other one now. The windows
    // are closed after that, so a second signal need not wait for them.
    g_source_remove(was_term ? watch.on_interrupt : watch.on_term);
    watch.on_term = 0;
    watch.on_interrupt = 0;
    g_idle_add(close_every_window, watch.app);
    return G_SOURCE_REMOVE;
}

}  // namespace

void quit_on_termination_signals(GtkApplication* app) {
    TerminationWatch& watch = termination_watch();
    if (watch.on_term != 0) return;
    watch.app = app;
    watch.on_term = g_unix_signal_add(SIGTERM, on_termination_signal, GINT_TO_POINTER(SIGTERM));
    watch.on_interrupt = g_unix_signal_add(SIGINT, on_termination_signal, GINT_TO_POINTER(SIGINT));
}

}  // namespace shell::gtk
