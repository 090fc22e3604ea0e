/*
 * Builds the fallback menu bar from standard items only. A helper turns a list of kinds into a
 * submenu through make_standard_item, and build_default_menu_bar puts six such submenus together.
 * The About information is moved onto the first item of the application submenu. The Window and
 * Help submenus get the identifiers that find_submenu later looks up.
 */
#include "menu/default_menu_bar.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace menu {

namespace {

using Kind = StandardItem;

// The id is passed only for Window and Help. An empty kinds list gives a submenu with no items, as
// Help is.
Submenu submenu_of(std::string_view title, std::initializer_list<Kind> kinds, std::string_view app_name,
                   std::optional<std::string_view> id = std::nullopt) {
    Submenu submenu;
    submenu.title = std::string(title);
    if (id) submenu.id = std::string(*id);
    for (Kind kind : kinds) submenu.items.push_back(make_standard_item(kind, app_name));
    return submenu;
}

}  // namespace

MenuBar build_default_menu_bar(std::string_view app_name, std::string_view bar_title, AboutInfo about) {
    // The About information (given) comes first, then the two submenus the
    // installer looks up by identifier, then the rest; the bar order is set
    // at the end.
    Submenu window = submenu_of("Window", {Kind::minimize, Kind::maximize, Kind::separator, Kind::close_window},
                                app_name, k_windows_menu_id);
    Submenu help = submenu_of("Help", {}, app_name, k_help_menu_id);

    Submenu application = submenu_of(bar_title,
                                     {Kind::about, Kind::separator, Kind::services, Kind::separator, Kind::hide,
                                      Kind::hide_others, Kind::separator, Kind::quit},
                                     app_name);
    // The first kind in the application list is about, so front() holds a StandardEntry and
    // std::get cannot throw. Putting another kind first would break this line.
    std::get<StandardEntry>(application.items.front().value).about = std::move(about);
    Submenu file = submenu_of("File", {Kind::close_window}, app_name);
    Submenu edit = submenu_of(
        "Edit", {Kind::undo, Kind::redo, Kind::separator, Kind::cut, Kind::copy, Kind::paste, Kind::select_all},
        app_name);
    Submenu view = submenu_of("View", {Kind::full_screen}, app_name);

    MenuBar bar;
    // Submenus are moved into the bar in display order. Each local is left moved-from and is not
    // read again.
    for (Submenu* submenu : {&application, &file, &edit, &view, &window, &help}) {
        bar.menus.push_back(MenuItem{std::move(*submenu)});
    }
    return bar;
}

}  // namespace menu
