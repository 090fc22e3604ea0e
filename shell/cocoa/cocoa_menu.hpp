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

// Draws the bar, installs it as the application's main menu, and registers
// the submenus named by the reserved identifiers as the windows and help
// menus, and the services item's submenu as the services menu.
void install_menu_bar(const menu::MenuBar& bar);

// Pops `menu` up over the web view: its top-left corner at `at` (logical
// points from the web view's top-left corner), or at the pointer.
void popup_menu(WKWebView* web_view, const menu::Submenu& menu, std::optional<MenuPoint> at);

// The application's bar and the bars of single windows. The screen's bar is
// the key window's own when it has one, and the application's otherwise.
class MenuBars {
public:
    void set_app_bar(menu::MenuBar bar);
    void set_window_bar(const std::string& window_label, menu::MenuBar bar);
    // Called as windows take the focus and close.
    void window_became_key(std::string_view window_label);
    void window_closed(std::string_view window_label);
    // Hands `menu` to the application as its windows or help menu.
    void set_system_menu(SystemMenu role, const menu::Submenu& menu);

private:
    void show(const std::string& window_label);

    std::optional<menu::MenuBar> m_app_bar;
    std::map<std::string, menu::MenuBar, std::less<>> m_window_bars;
    std::string m_key_window;
    // Kept for as long as they are the system's menus.
    NSMenu* m_windows_menu = nil;
    NSMenu* m_help_menu = nil;
};

}  // namespace shell::cocoa
