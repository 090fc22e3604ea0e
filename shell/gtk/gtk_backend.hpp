#pragma once

// Pieces of the GTK backend shared between its files. Only the backend
// includes GTK and WebKitGTK headers.

#include "base/result.hpp"
#include "shell/platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace shell::gtk {

// One web context for every web view of the process: the app scheme is
// registered on it once and dispatched to the requesting web view's handler.
WebKitWebContext* shared_web_context(const PlatformOptions& options);

// A web view for the window's content, configured from the definition.
base::Result<WebKitWebView*> create_web_view(WebKitWebContext* context, const manifest::WindowConfig& config,
                                             WebViewPlan plan);

// A top-level window from its definition, holding `content`; not shown yet.
base::Result<GtkWindow*> create_gtk_window(const manifest::WindowConfig& config, const std::optional<Image>& icon,
                                           GtkWindow* parent, GtkWidget* content);

// The definition a window was made from, kept on the window itself.
inline constexpr const char* k_window_config_key = "shell-window-config";
inline const manifest::WindowConfig* window_config_of(GtkWindow* window) {
    return static_cast<const manifest::WindowConfig*>(g_object_get_data(G_OBJECT(window), k_window_config_key));
}

// The application's window with this label; null when there is none.
GtkWindow* find_window(GtkApplication* app, std::string_view label);

}  // namespace shell::gtk
