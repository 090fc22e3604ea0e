// The baseline for the page bridge's round trip: a bare WebKitGTK window whose
// page, served from memory on a custom scheme, sends script messages to a
// handler registered in the page's own world, which answers each at once.
//
//   bench_bare_round_trip [--sandbox] [--two-worlds] [WARMUP BATCHES BATCH]
//
// --sandbox runs the web process in WebKitGTK's sandbox, as the app does.
// --two-worlds sends each call through a relay in a script world of its own,
// to a handler registered there: the crossings of the bridge's transport
// without its work.
// Prints the page's result, one JSON object: {"batches": [microseconds per
// call, one per batch]}. Exits with 1 if the page has not finished in two
// minutes.

#include "bare_page.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int g_status = 1;

void serve_page(WebKitURISchemeRequest* request, gpointer) {
    const std::string_view page = bench_bridge::bare_page;
    GInputStream* stream = g_memory_input_stream_new_from_data(page.data(), static_cast<gssize>(page.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page.size()), "text/html");
    g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    char* text = jsc_value_to_string(value);
    const std::string_view message(text);
    if (message.starts_with("result:")) {
        std::printf("%s\n", text + 7);
        std::fflush(stdout);
        g_status = 0;
        gtk_main_quit();
    } else {
        JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "Orvane");
        webkit_script_message_reply_return_value(reply, answer);
        g_object_unref(answer);
    }
    g_free(text);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    int first = 1;
    // The flags come first, in this order.
    const auto flag = [&](std::string_view name) {
        if (first >= argc || name != argv[first]) return false;
        ++first;
        return true;
    };
    const bool sandbox = flag("--sandbox");
    const bool two_worlds = flag("--two-worlds");
    char** counts = argv + first;
    const int given = argc - first;
    if (given != 0 && given != 3) {
        g_printerr("usage: bench_bare_round_trip [--sandbox] [--two-worlds] [WARMUP BATCHES BATCH]\n");
        return 2;
    }
    const std::string warmup = given == 3 ? counts[0] : "200";
    const std::string batches = given == 3 ? counts[1] : "10";
    const std::string batch = given == 3 ? counts[2] : "200";

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, sandbox ? TRUE : FALSE);
    webkit_web_context_register_uri_scheme(context, "bench", serve_page, nullptr, nullptr);

    WebKitUserContentManager* scripts = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(scripts, "bare", nullptr);
    g_signal_connect(scripts, "script-message-with-reply-received::bare", G_CALLBACK(on_message), nullptr);
    if (two_worlds) {
        constexpr const char* k_world = "bench-relay";
        const std::string relay(bench_bridge::bare_relay);
        WebKitUserScript* script =
            webkit_user_script_new_for_world(relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, k_world, nullptr, nullptr);
        webkit_user_content_manager_add_script(scripts, script);
        webkit_user_script_unref(script);
        webkit_user_content_manager_register_script_message_handler_with_reply(scripts, "relay", k_world);
        g_signal_connect(scripts, "script-message-with-reply-received::relay", G_CALLBACK(on_message), nullptr);
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare round trip");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", scripts, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    const std::string url = "bench://localhost/?warmup=" + warmup + "&batches=" + batches + "&batch=" + batch +
                            (two_worlds ? "&worlds=2" : "");
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    g_timeout_add_seconds(
        120,
        [](gpointer) -> gboolean {
            std::fprintf(stderr, "bench_bare_round_trip: the page did not finish\n");
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    gtk_main();
    return g_status;
}
