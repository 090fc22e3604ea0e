#pragma once

// Pieces of the GTK backend shared between its files. Only the backend
// includes GTK and WebKitGTK headers.

#include "base/result.hpp"
#include "shell/gtk/window_state.hpp"
#include "shell/platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

namespace shell::gtk {

// One web context for every web view of the process: the app scheme is
// registered on it once and dispatched to the requesting web view's handler.
WebKitWebContext* shared_web_context(const PlatformOptions& options);

// A web view for the window's content, configured from the definition in
// `state`, which keeps what the web view's handlers need.
base::Result<WebKitWebView*> create_web_view(WebKitWebContext* context, WindowState& state, WebViewPlan plan);

// A top-level window from the definition in `state`, holding `content`; not
// shown yet. The window keeps `state` from then on.
base::Result<GtkWindow*> create_gtk_window(std::unique_ptr<WindowState> state, const std::optional<Image>& icon,
                                           GtkWindow* parent, GtkWidget* content);

// The application's window with this label; null when there is none.
GtkWindow* find_window(GtkApplication* app, std::string_view label);

}  // namespace shell::gtk
