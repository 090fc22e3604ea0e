#pragma once

// Everything the GTK backend keeps about one of its windows, in one place
// owned by the window: made before the web view, handed to the window once
// it exists, and freed when the window is finalized, after its children
// (the web view among them) have been destroyed.

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/platform.hpp"
#include "shell/web_process_recovery.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell::gtk {

struct BridgeEndpoint;  // gtk_webview.cpp

// What the window last reported, to report changes only.
struct WindowWatch {
    std::uint64_t sequence = 0;  // creation order
    std::function<void(const WindowEvent&)> on_event;
    std::optional<PhysicalSize> size;
    std::optional<PhysicalPosition> position;
    std::optional<bool> focused;
    int scale = 1;
    manifest::Theme theme = manifest::Theme::light;
    bool always_on_top = false;  // as asked for, until the window manager says otherwise
};

// A drag of files from another program over the web view.
struct FileDrag {
    FileDrag() = default;
    FileDrag(const FileDrag&) = delete;
    FileDrag& operator=(const FileDrag&) = delete;
    ~FileDrag() { reset(); }

    GtkWindow* window = nullptr;
    bool active = false;      // a drag of ours is over the web view
    bool have_paths = false;  // its data has arrived
    bool dropped = false;     // dropped before its data arrived
    bool leave_pending = false;
    std::vector<std::string> paths;
    PhysicalPosition position;
    guint leave_source = 0;

    void reset() {
        active = have_paths = dropped = leave_pending = false;
        paths.clear();
        if (leave_source != 0) g_source_remove(leave_source);
        leave_source = 0;
    }
};

struct WindowState {
    explicit WindowState(manifest::WindowConfig window_config) : config(std::move(window_config)) {}
    // Disconnects what is still connected to the web view with this state.
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    // The definition the window was made from.
    const manifest::WindowConfig config;
    Weak<WebKitWebView> web_view;
    std::string webview_label;

    // The web view's side (gtk_webview.cpp).
    AppRequestHandler serve_app_request;
    std::shared_ptr<BridgeEndpoint> bridge;
    WebProcessRecovery recovery;
    std::string first_url;  // what a web view whose process died loads again
    // An app page that back or forward brought back, to be reloaded once shown.
    bool reload_when_shown = false;
    // The page it showed is gone: another page committed, or the web view went away.
    std::function<void()> on_page_changed;

    // The menu's side (gtk_menu.cpp).
    Weak<GtkWidget> menu_slot;  // the box above the web view that holds the bar
    Owned<GtkAccelGroup> menu_accels;
    std::optional<menu::MenuBar> own_menu_bar;

    // The window system's side (gtk_window_system.cpp): set once it is watched.
    std::optional<WindowWatch> watch;
    std::unique_ptr<FileDrag> file_drag;

    void page_changed() const {
        if (on_page_changed) on_page_changed();
    }
};

// Gives `window` its state, which it keeps until it is finalized.
void keep_window_state(GtkWindow* window, std::unique_ptr<WindowState> state);

// The state of one of our windows; null for any other window.
WindowState* window_state(GtkWindow* window);
// The state of the window that holds `web_view`; null while it is in none.
WindowState* window_state(WebKitWebView* web_view);

}  // namespace shell::gtk
