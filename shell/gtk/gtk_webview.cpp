// The web view of a window: the app scheme, the page scripts, the
// navigation, new-window and download policy, printing, and what happens when
// the web process dies.

#include "shell/app_origin.hpp"
#include "bridge/routing/bridge_message.hpp"
#include "shell/gtk/gobject_ptr.hpp"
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

// The native end of one web view's bridge. Calls still pending when the page
// goes away are answered into nothing.
struct BridgeEndpoint {
    BridgeEndpoint(BridgeMessageHandler h, WebKitWebView* view) : handler(std::move(h)), web_view(view) {}

    BridgeMessageHandler handler;
    Weak<WebKitWebView> web_view;
    std::uint64_t page = 0;  // counts committed navigations
};

namespace {

void finish_with(WebKitURISchemeRequest* request, content::HttpResponse response, bool bare = false) {
    const gsize length = response.body.size();
    // The body moves into the stream; nothing is copied.
    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    const auto bytes = adopt<&g_bytes_unref>(g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body));
    const Owned<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));

    const Owned<WebKitURISchemeResponse> reply =
        adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);

    // Handed to the response below, which takes it over.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        if (!content::header_value_is_printable(value)) continue;
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (g_ascii_strcasecmp(name.c_str(), "content-type") == 0) {
            webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
        }
    }
    if (!bare) soup_message_headers_append(headers, "content-length", std::to_string(length).c_str());
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void on_app_request(WebKitURISchemeRequest* request, gpointer) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const WindowState* state = window_state(webkit_uri_scheme_request_get_web_view(request));
    // A request that is no valid address, or that no web view of ours made,
    // never reaches the content.
    if (uri == nullptr || state == nullptr || !state->serve_app_request ||
        !g_uri_is_valid(uri, G_URI_FLAGS_NONE, nullptr)) {
        finish_with(request, content::HttpResponse{404, {}, {}}, /*bare=*/true);
        return;
    }
    finish_with(request, state->serve_app_request(uri));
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
    const auto owned = adopt<&g_free>(disposition);
    return owned && g_ascii_strcasecmp(owned.get(), "attachment") == 0;
}

bool is_back_to_app_page(WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD) return false;
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto scheme = adopt<&g_free>(uri != nullptr ? g_uri_parse_scheme(uri) : nullptr);
    return scheme && std::string_view(scheme.get()) == k_app_scheme;
}

// What the window keeps about its page, as loads move on.
void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    if (event == WEBKIT_LOAD_COMMITTED) {
        ++state->bridge->page;
        state->page_changed();
    } else if (event == WEBKIT_LOAD_FINISHED && state->reload_when_shown) {
        // An app page that back or forward brings back may come from the page
        // cache with its script already run, and the loader would then never
        // move on: it is reloaded once it is shown.
        state->reload_when_shown = false;
        webkit_web_view_reload(web_view);
    }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            // Any other navigation that follows makes the reload moot.
            static_cast<WindowState*>(data)->reload_when_shown =
                is_back_to_app_page(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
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

// A web view whose web process died loads its first page again, unless the
// process keeps dying; then the window shows a message in the page's place.
// Either way the page it showed died with its process.
void on_web_process_terminated(WebKitWebView* web_view, WebKitWebProcessTerminationReason, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    switch (state->recovery.on_terminated(WebProcessRecovery::Clock::now())) {
        case WebProcessRecovery::Action::reload: webkit_web_view_load_uri(web_view, state->first_url.c_str()); break;
        case WebProcessRecovery::Action::give_up:
            // Shown once; later deaths find it there already.
            if (gtk_widget_get_visible(GTK_WIDGET(web_view))) show_gave_up_message(web_view);
            break;
    }
    state->page_changed();
}

constexpr const char* k_bridge_world = "shell-bridge";
constexpr const char* k_bridge_handler = "shellBridge";

// One page call waiting for its answer; dropping it releases the reply.
struct PendingReply {
    PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(adopt<&webkit_script_message_reply_unref>(webkit_script_message_reply_ref(r))), context(add_ref(c)) {}
    Owned<WebKitScriptMessageReply, &webkit_script_message_reply_unref> reply;
    Owned<JSCContext> context;
};

std::string window_label_of(WebKitWebView* web_view) {
    const WindowState* state = window_state(web_view);
    return state != nullptr ? state->config.label : std::string();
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
        if (!endpoint_ref->web_view || endpoint_ref->page != page) return;
        const Owned<JSCValue> result = adopt(jsc_value_new_string(pending->context.get(), answer_text.c_str()));
        webkit_script_message_reply_return_value(pending->reply.get(), result.get());
    };
    endpoint->handler(
        call, [endpoint_ref = endpoint] { return window_label_of(endpoint_ref->web_view.get()); }, std::move(answer));
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    const std::shared_ptr<BridgeEndpoint>& endpoint = *static_cast<std::shared_ptr<BridgeEndpoint>*>(data);
    if (!endpoint->web_view) return TRUE;
    // Nothing a message brings about may unwind into the main loop.
    try {
        deliver_bridge_message(endpoint, value, reply);
    } catch (...) {
        std::fprintf(stderr, "page bridge: dropped a message that could not be handled\n");
    }
    return TRUE;
}

void add_script(WebKitUserContentManager* scripts, const std::string& source, const char* world) {
    constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    const auto script = adopt<&webkit_user_script_unref>(
        world != nullptr ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, nullptr, nullptr)
                         : webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr));
    webkit_user_content_manager_add_script(scripts, script.get());
}

}  // namespace

WebKitWebContext* shared_web_context(const PlatformOptions& options) {
    static WebKitWebContext* context = [&] {
        const Owned<WebKitWebsiteDataManager> data = adopt(webkit_website_data_manager_new(
            "base-data-directory", options.data_directory.empty() ? nullptr : options.data_directory.c_str(),
            "base-cache-directory", options.cache_directory.empty() ? nullptr : options.cache_directory.c_str(),
            nullptr));
        // Kept for the life of the process: every web view shares it.
        WebKitWebContext* created = webkit_web_context_new_with_website_data_manager(data.get());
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

base::Result<WebKitWebView*> create_web_view(WebKitWebContext* context, WindowState& state, WebViewPlan plan) {
    const manifest::WindowConfig& config = state.config;
    const Owned<WebKitSettings> settings = adopt(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), !config.javascript_disabled);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    if (config.user_agent) webkit_settings_set_user_agent(settings.get(), config.user_agent->c_str());

    // Scripts go to the main frame only: subframes never reach the bridge.
    const Owned<WebKitUserContentManager> scripts = adopt(webkit_user_content_manager_new());
    if (!plan.isolated_script.empty()) add_script(scripts.get(), plan.isolated_script, k_bridge_world);
    for (const std::string& source : plan.page_scripts) add_script(scripts.get(), source, nullptr);
    // Only the bridge's own world can post to the handler.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(scripts.get(), k_bridge_handler,
                                                                                k_bridge_world)) {
        return base::Error{"the page bridge's message handler cannot be registered"};
    }

    auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                                  settings.get(), "user-content-manager", scripts.get(), nullptr));

    if (config.background_color) {
        const auto& c = *config.background_color;
        const GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
        webkit_web_view_set_background_color(web_view, &rgba);
    }

    state.web_view.reset(web_view);
    state.webview_label = plan.label;
    state.serve_app_request = std::move(plan.serve_app_request);
    state.first_url = plan.first_url;
    state.on_page_changed = std::move(plan.on_page_changed);
    state.bridge = std::make_shared<BridgeEndpoint>(std::move(plan.on_bridge_message), web_view);

    // The content manager delivers to the endpoint for as long as it lives,
    // which may be longer than the window: its handler keeps an endpoint of its own.
    g_signal_connect_data(
        scripts.get(), "script-message-with-reply-received::shellBridge", G_CALLBACK(on_bridge_message),
        new std::shared_ptr<BridgeEndpoint>(state.bridge),
        [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<BridgeEndpoint>*>(p); }, GConnectFlags{});
    // The window's state outlives the web view's signals: the web view goes
    // with the window, and the state only when the window is finalized.
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), &state);
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
    g_signal_connect(web_view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(web_view, "print", G_CALLBACK(on_print), nullptr);
    g_signal_connect(web_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &state);
    return web_view;
}

}  // namespace shell::gtk
