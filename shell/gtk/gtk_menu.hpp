#pragma once

// Menus on GTK: each window's bar above its web view, accelerators on the
// window, pop-up menus over the web view, and what the standard items do on
// Linux. Drawn from the menu model through the plan of gtk_menu_plan.hpp.

#include "shell/gtk/gtk_backend.hpp"

#include <optional>

namespace shell::gtk {

// A window's content: a place for its menu bar, above its web view, which
// takes all the height the bar leaves. The place is kept in `state`.
GtkWidget* create_window_content(WindowState& state, WebKitWebView* web_view);

// Pops `menu` up over the window's web view: its top-left corner at `at`
// (logical points from the web view's top-left corner), or at the pointer.
base::Result<void> popup_menu(GtkWindow* window, const menu::Submenu& menu, std::optional<MenuPoint> at);

// The application's bar and the bars of single windows. A window draws its
// own bar when it has one, and the application's otherwise.
class MenuBars {
public:
    // Every window without a bar of its own draws `bar`, now and later.
    void set_app_bar(menu::MenuBar bar, GtkApplication* app);
    void set_window_bar(GtkWindow* window, menu::MenuBar bar);
    // Draws the bar a new window shows (its content from create_window_content).
    void attach(GtkWindow* window) const;

private:
    std::optional<menu::MenuBar> m_app_bar;
};

}  // namespace shell::gtk
