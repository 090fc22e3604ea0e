#pragma once

// Menus on macOS: one menu bar at the top of the screen, the key window's;
// pop-up menus over a web view; the windows, help and services menus that
// the system keeps. Drawn from the menu model; key equivalents come from
// portable/key_equivalent.

#include "shell/cocoa/cocoa_backend.hpp"
#include "shell/menu_system.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace shell::cocoa {

// The running application's name as the system reports it: the bundle's
// name when it runs from its bundle, the program's file name otherwise.
std::string running_application_name();

// Pops `menu` up over the web view: its top-left corner at `at` (logical
// points from the web view's top-left corner), or at the pointer.
void popup_menu(WKWebView* web_view, const menu::Submenu& menu, std::optional<MenuPoint> at);

// A bar drawn once, with the model it was drawn from.
struct DrawnBar {
    menu::MenuBar model;
    NSMenu* main = nil;
    NSMenu* services = nil;
    std::map<std::string, NSMenu*> menus_by_id;  // submenus that carry an identifier
};

// The application's bar and the bars of single windows, each drawn once when
// it is set. The screen's bar is the key window's own when it has one, and
// the application's otherwise; a change of key window installs another bar
// only when the bar changes.
class MenuBars {
public:
    void set_app_bar(menu::MenuBar bar);
    void set_window_bar(const std::string& window_label, menu::MenuBar bar);
    // Called as windows take the focus and close.
    void window_became_key(std::string_view window_label);
    void window_closed(std::string_view window_label);
    // Hands the submenu of the installed bar that matches `menu` to the
    // application as its windows or help menu, now and whenever a bar that
    // holds it is installed.
    void set_system_menu(SystemMenu role, const menu::Submenu& menu);

private:
    void show();
    void hand_over_system_menus(const DrawnBar& bar) const;

    std::optional<DrawnBar> m_app_bar;
    std::map<std::string, DrawnBar, std::less<>> m_window_bars;
    std::string m_key_window;
    NSMenu* m_installed = nil;
    std::optional<menu::Submenu> m_windows_menu;
    std::optional<menu::Submenu> m_help_menu;
};

}  // namespace shell::cocoa
