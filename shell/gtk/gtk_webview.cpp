// The web view of a window: the app scheme, the page scripts, and the
// navigation, new-window and download policy.

#include "shell/app_origin.hpp"
#include "shell/gtk/gtk_backend.hpp"

#include "content/serve.hpp"

#include <libsoup/soup.h>

#include <string>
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

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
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

}  // namespace

WebKitWebContext* shared_web_context(const PlatformOptions& options) {
    static WebKitWebContext* context = [&] {
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
            "base-data-directory", options.data_directory.empty() ? nullptr : options.data_directory.c_str(),
            "base-cache-directory", options.cache_directory.empty() ? nullptr : options.cache_directory.c_str(),
            nullptr);
        WebKitWebContext* created = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);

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
                                             WebViewSpec spec) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());

    WebKitUserContentManager* scripts = webkit_user_content_manager_new();
    for (std::string_view source : spec.page_scripts) {
        const std::string text(source);
        WebKitUserScript* script = webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(scripts, script);
        webkit_user_script_unref(script);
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

    g_object_set_data_full(G_OBJECT(web_view), k_handler_key, new AppRequestHandler(std::move(spec.serve_app_request)),
                           [](gpointer p) { delete static_cast<AppRequestHandler*>(p); });
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(web_view, "create", G_CALLBACK(on_create), nullptr);
    return web_view;
}

}  // namespace shell::gtk
