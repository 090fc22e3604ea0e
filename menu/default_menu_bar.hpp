#pragma once

// The menu bar installed when the application sets none of its own: standard
// items only, none of which reaches the application's code.

#include "menu/about_info.hpp"
#include "menu/menu_item.hpp"

#include <string_view>

namespace menu {

// Identifiers of the submenus the installer registers as the windows menu and
// the help menu. No other item carries an identifier.
inline constexpr std::string_view k_windows_menu_id = "standard-menu.windows";
inline constexpr std::string_view k_help_menu_id = "standard-menu.help";

// Six submenus, left to right: the application submenu titled `bar_title`,
// "File", "Edit", "View", "Window", "Help". `app_name` fills the About, Hide
// and Quit titles (on macOS the running application's localized name).
MenuBar build_default_menu_bar(std::string_view app_name, std::string_view bar_title, AboutInfo about);

}  // namespace menu
