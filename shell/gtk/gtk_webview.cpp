// The web view of a window: the app scheme, the page scripts, the
// navigation, new-window and download policy, printing, and what happens when
// the web process dies.

#include "shell/app_origin.hpp"
#include "bridge/routing/bridge_message.hpp"
#include "shell/gtk/gtk_backend.hpp"
#include "shell/gtk/posted_call.hpp"
#include "shell/web_process_recovery.hpp"

#include "content/serve.hpp"

#include <libsoup/soup.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* k_handler_key = "shell-app-request-handler";

void finish_with(WebKitURISchemeRequest* request, content::HttpResponse response, bool bare = false) {
    const gsize length = response.body.size();
    // The body moves into the stream; nothing is copied.
    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
                                               body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);

    WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);

    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        if (!content::header_value_is_printable(value)) continue;
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (g_ascii_strcasecmp(name.c_str(), "content-type") == 0) {
            webkit_uri_scheme_response_set_content_type(reply, value.c_str());
        }
    }
    if (!bare) soup_message_headers_append(headers, "content-length", std::to_string(length).c_str());
    webkit_uri_scheme_response_set_http_headers(reply, headers);
    webkit_uri_scheme_request_finish_with_response(request, reply);
    g_object_unref(reply);
}

void on_app_request(WebKitURISchemeRequest* request, gpointer) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
    const auto* handler = web_view != nullptr
                              ? static_cast<const AppRequestHandler*>(g_object_get_data(G_OBJECT(web_view), k_handler_key))
                              : nullptr;
    // A request that is no valid address, or that no web view of ours made,
    // never reaches the content.
    if (uri == nullptr || handler == nullptr || !g_uri_is_valid(uri, G_URI_FLAGS_NONE, nullptr)) {
        finish_with(request, content::HttpResponse{404, {}, {}}, /*bare=*/true);
        return;
    }
    finish_with(request, (*handler)(uri));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    // Downloads are not handled: nothing is ever written to disk.
    webkit_download_cancel(download);
}

bool is_attachment(WebKitResponsePolicyDecision* decision) {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers == nullptr) return false;
    char* disposition = nullptr;
    if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
    const bool attachment = disposition != nullptr && g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

// An app page that back or forward brings back may come from the page cache
// with its script already run, and the loader would then never move on: it
// is reloaded once it is shown.
constexpr const char* k_reload_when_shown_key = "shell-reload-when-shown";

bool is_back_to_app_page(WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD) return false;
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    gchar* scheme = uri != nullptr ? g_uri_parse_scheme(uri) : nullptr;
    const bool app = scheme != nullptr && std::string_view(scheme) == k_app_scheme;
    g_free(scheme);
    return app;
}

void on_shown(WebKitWebView* web_view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED || g_object_get_data(G_OBJECT(web_view), k_reload_when_shown_key) == nullptr) {
        return;
    }
    g_object_set_data(G_OBJECT(web_view), k_reload_when_shown_key, nullptr);
    webkit_web_view_reload(web_view);
}

gboolean on_decide_policy(WebKitWebView* web_view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        // Any other navigation that follows makes the reload moot.
        g_object_set_data(G_OBJECT(web_view), k_reload_when_shown_key,
                          is_back_to_app_page(WEBKIT_NAVIGATION_POLICY_DECISION(decision)) ? GINT_TO_POINTER(1) : nullptr);
        // Navigation is free: the loader page sends the window to the dashboard.
        webkit_policy_decision_use(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        // No handler for new windows: every request for one is declined.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // What the web view would download instead of showing is cancelled.
        if (!webkit_response_policy_decision_is_mime_type_supported(response) || is_attachment(response)) {
            webkit_policy_decision_ignore(decision);
        } else {
            webkit_policy_decision_use(decision);
        }
        return TRUE;
    }
    }
    return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// No page prints, whichever frame asks and however often: the request is
// answered as handled, so no print dialog ever opens and nothing holds up the
// window's close.
gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

// A web view whose web process died loads its first page again, unless the
// process keeps dying; then the window shows a message in the page's place.
struct Recovery {
    WebProcessRecovery rule;
    std::string first_url;
};

void show_gave_up_message(WebKitWebView* web_view) {
    GtkWidget* view = GTK_WIDGET(web_view);
    GtkWidget* parent = gtk_widget_get_parent(view);
    if (parent == nullptr || !GTK_IS_BOX(parent)) return;
    const std::string message(k_web_process_gave_up_message);
    GtkWidget* label = gtk_label_new(message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_widget_set_margin_start(label, 24);
    gtk_widget_set_margin_end(label, 24);
    gtk_box_pack_start(GTK_BOX(parent), label, TRUE, TRUE, 0);
    gtk_widget_hide(view);
    gtk_widget_show(label);
}

void on_web_process_terminated(WebKitWebView* web_view, WebKitWebProcessTerminationReason, gpointer data) {
    auto* recovery = static_cast<Recovery*>(data);
    switch (recovery->rule.on_terminated(WebProcessRecovery::Clock::now())) {
    case WebProcessRecovery::Action::reload:
        webkit_web_view_load_uri(web_view, recovery->first_url.c_str());
        return;
    case WebProcessRecovery::Action::give_up:
        // Shown once; later deaths find it there already.
        if (gtk_widget_get_visible(GTK_WIDGET(web_view))) show_gave_up_message(web_view);
        return;
    }
}

constexpr const char* k_bridge_world = "shell-bridge";
constexpr const char* k_bridge_handler = "shellBridge";

// The native end of one web view's bridge. Calls still pending when the page
// goes away are answered into nothing.
struct BridgeEndpoint {
    BridgeMessageHandler handler;
    WebKitWebView* web_view = nullptr;  // weak: cleared when the web view goes
    std::uint64_t page = 0;             // counts committed navigations

    BridgeEndpoint(BridgeMessageHandler h, WebKitWebView* view) : handler(std::move(h)), web_view(view) {
        g_object_add_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }
    ~BridgeEndpoint() {
        if (web_view != nullptr) g_object_remove_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }
    BridgeEndpoint(const BridgeEndpoint&) = delete;
    BridgeEndpoint& operator=(const BridgeEndpoint&) = delete;
};

// One page call waiting for its answer; dropping it releases the reply.
struct PendingReply {
    PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    ~PendingReply() {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    }
};

std::string window_label_of(WebKitWebView* web_view) {
    if (web_view == nullptr) return {};
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
    if (!GTK_IS_WINDOW(top)) return {};
    const manifest::WindowConfig* config = window_config_of(GTK_WINDOW(top));
    return config != nullptr ? config->label : std::string();
}

void deliver_bridge_message(const std::shared_ptr<BridgeEndpoint>& endpoint, JSCValue* value,
                            WebKitScriptMessageReply* reply) {
    // Every part of the post is measured before any is copied, and the
    // payload is copied only when the router asks for it.
    const std::optional<PostedHead> posted = posted_head(value);
    if (!posted || !bridge::accept_posted_call(posted->parts) || posted->head.empty()) return;
    const std::size_t address_end = posted->head.find('\n');  // an address never holds a line break
    if (address_end == std::string::npos) return;
    bridge::BridgeCall call{posted->head.substr(0, address_end), posted->head.substr(address_end + 1),
                            [value, &head = posted->head] { return copy_payload(value, head); }};

    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    const std::uint64_t page = endpoint->page;
    auto answer = [endpoint_ref = endpoint, pending, page](std::string answer_text) {
        // The page that asked is gone: its answer goes nowhere.
        if (endpoint_ref->web_view == nullptr || endpoint_ref->page != page) return;
        JSCValue* result = jsc_value_new_string(pending->context, answer_text.c_str());
        webkit_script_message_reply_return_value(pending->reply, result);
        g_object_unref(result);
    };
    endpoint->handler(call, [web_view = endpoint->web_view] { return window_label_of(web_view); }, std::move(answer));
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    const std::shared_ptr<BridgeEndpoint>& endpoint = *static_cast<std::shared_ptr<BridgeEndpoint>*>(data);
    if (endpoint->web_view == nullptr) return TRUE;
    // Nothing a message brings about may unwind into the main loop.
    try {
        deliver_bridge_message(endpoint, value, reply);
    } catch (...) {
        std::fprintf(stderr, "page bridge: dropped a message that could not be handled\n");
    }
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) ++(*static_cast<std::shared_ptr<BridgeEndpoint>*>(data))->page;
}

void add_script(WebKitUserContentManager* scripts, const std::string& source, const char* world) {
    constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    WebKitUserScript* script = world != nullptr
                                   ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, nullptr, nullptr)
                                   : webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts, script);
    webkit_user_script_unref(script);
}

}  // namespace

WebKitWebContext* shared_web_context(const PlatformOptions& options) {
    static WebKitWebContext* context = [&] {
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
            "base-data-directory", options.data_directory.empty() ? nullptr : options.data_directory.c_str(),
            "base-cache-directory", options.cache_directory.empty() ? nullptr : options.cache_directory.c_str(),
            nullptr);
        WebKitWebContext* created = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);
        // The pages are untrusted: their processes run in the sandbox, with no
        // view of the user's files beyond what the web view itself needs.
        // Must be set before the first web process starts.
        webkit_web_context_set_sandbox_enabled(created, TRUE);

        const std::string scheme(k_app_scheme);
        webkit_web_context_register_uri_scheme(created, scheme.c_str(), on_app_request, nullptr, nullptr);
        // App pages are a secure context and may use CORS, so that they can
        // import modules and keep storage like an https page.
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(created);
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
        g_signal_connect(created, "download-started", G_CALLBACK(on_download_started), nullptr);
        return created;
    }();
    return context;
}

base::Result<WebKitWebView*> create_web_view(WebKitWebContext* context, const manifest::WindowConfig& config,
                                             WebViewPlan plan) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());

    // Scripts go to the main frame only: subframes never reach the bridge.
    WebKitUserContentManager* scripts = webkit_user_content_manager_new();
    if (!plan.isolated_script.empty()) add_script(scripts, plan.isolated_script, k_bridge_world);
    for (const std::string& source : plan.page_scripts) add_script(scripts, source, nullptr);
    // Only the bridge's own world can post to the handler.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(scripts, k_bridge_handler,
                                                                              k_bridge_world)) {
        g_object_unref(scripts);
        g_object_unref(settings);
        return base::Error{"the page bridge's message handler cannot be registered"};
    }

    auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                                  "user-content-manager", scripts, nullptr));
    g_object_unref(settings);
    g_object_unref(scripts);

    if (config.background_color) {
        const auto& c = *config.background_color;
        const GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
        webkit_web_view_set_background_color(web_view, &rgba);
    }

    g_object_set_data_full(G_OBJECT(web_view), k_handler_key, new AppRequestHandler(std::move(plan.serve_app_request)),
                           [](gpointer p) { delete static_cast<AppRequestHandler*>(p); });

    // The endpoint lives as long as the content manager that delivers to it.
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(web_view);
    auto* endpoint = new std::shared_ptr<BridgeEndpoint>(
        std::make_shared<BridgeEndpoint>(std::move(plan.on_bridge_message), web_view));
    g_object_set_data_full(G_OBJECT(manager), "shell-bridge-endpoint", endpoint,
                           [](gpointer p) { delete static_cast<std::shared_ptr<BridgeEndpoint>*>(p); });
    g_signal_connect(manager, "script-message-with-reply-received::shellBridge", G_CALLBACK(on_bridge_message),
                     endpoint);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), endpoint);
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_shown), nullptr);
    g_signal_connect(web_view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(web_view, "print", G_CALLBACK(on_print), nullptr);

    auto* recovery = new Recovery{WebProcessRecovery(), plan.first_url};
    g_object_set_data_full(G_OBJECT(web_view), "shell-web-process-recovery", recovery,
                           [](gpointer p) { delete static_cast<Recovery*>(p); });
    g_signal_connect(web_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), recovery);
    return web_view;
}

}  // namespace shell::gtk
