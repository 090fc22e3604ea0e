// The baseline for the app's start-up and memory: a plain GTK window with one
// web view that serves the loader page from memory on a custom scheme, and
// nothing else (no application object, no scripts, no policies, no bridge).
//
//   bench_bare_window [--sandbox]
//
// --sandbox runs the web process in WebKitGTK's sandbox, as the app does.

#include "bare_page.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace {

constexpr const char* k_scheme = "app";
constexpr const char* k_title = "Bare WebKitGTK window";
constexpr int k_width = 1280;
constexpr int k_height = 800;

// Every address on the scheme gets the page; its bytes are static, so the
// stream only points at them.
void on_request(WebKitURISchemeRequest* request, gpointer) {
    const std::string_view page = bench_startup::loader_page;
    GInputStream* stream = g_memory_input_stream_new_from_data(page.data(), static_cast<gssize>(page.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page.size()), "text/html");
    g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const bool sandbox = argc == 2 && std::string_view(argv[1]) == "--sandbox";
    if (argc > 2 || (argc == 2 && !sandbox)) {
        g_printerr("usage: bench_bare_window [--sandbox]\n");
        return 2;
    }

    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(context, sandbox ? TRUE : FALSE);
    webkit_web_context_register_uri_scheme(context, k_scheme, on_request, nullptr, nullptr);
    GtkWidget* web_view = webkit_web_view_new_with_context(context);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), k_title);
    gtk_window_set_default_size(GTK_WINDOW(window), k_width, k_height);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), web_view);

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), "app://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
