#pragma once

// The AppKit side of the window system: queries by label over the
// application's windows, and the watch that turns AppKit's delegate calls
// into window events.

#include "shell/cocoa/cocoa_backend.hpp"
#include "shell/window_system.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::cocoa {

// Ties a window to its web view and reports, on the main thread, what
// happens to the window; `on_closed` runs last, as the window closes. The
// watch becomes the window's delegate. Called once per window, before it is
// shown.
void watch_window(ShellWindow* window, WKWebView* web_view, const std::string& webview_label,
                  std::function<void(const WindowEvent&)> on_window_event, std::function<void(NSWindow*)> on_closed);

// The web view a watched window holds; nil for any other window.
WKWebView* web_view_of(NSWindow* window);

// `windows` are the application's windows in the order they were made.
std::vector<std::string> window_labels(NSArray<NSWindow*>* windows);
std::optional<WindowSnapshot> window_snapshot(NSArray<NSWindow*>* windows, std::string_view label);
std::vector<WebViewSnapshot> webview_snapshots(NSArray<NSWindow*>* windows);
std::vector<MonitorInfo> monitor_infos();
std::optional<PhysicalPosition> pointer_position();
void toggle_maximize(NSArray<NSWindow*>* windows, std::string_view label);
void run_page_script(NSArray<NSWindow*>* windows, std::string_view webview_label, const std::string& script);

}  // namespace shell::cocoa
