#pragma once

// The menu family: pages build menus, submenus and items as resources of
// their web view, read and change them, install a menu as the bar of the
// application or of one window, and pop one up. The default bar comes from
// here too, so that the one the shell installs and the one `create_default`
// builds are the same.

#include "bridge/command_family.hpp"
#include "manifest/app_manifest.hpp"
#include "menu/about_info.hpp"
#include "menu/menu_item.hpp"
#include "shell/event_bus.hpp"
#include "shell/menu_system.hpp"
#include "shell/resources.hpp"

#include <memory>
#include <string>

namespace shell {

// What the default bar is made of: the name in the About, Hide and Quit
// titles, the application submenu's title, and the About information.
struct DefaultMenuSource {
    std::string app_name;
    std::string bar_title;
    menu::AboutInfo about;
};

// The product name from the package identity names the application and its
// submenu; the About information is the name, the version and the manifest's
// copyright and publisher.
DefaultMenuSource default_menu_source(const manifest::AppManifest& manifest, const manifest::PackageIdentity& identity);

menu::MenuBar default_menu_bar(const DefaultMenuSource& source);

// The event a page gets when the user chooses an item it made, sent to its
// web view with {"id": item identifier, "rid": resource id or null, and for a
// check item "checked": its state after the click}.
inline constexpr std::string_view k_menu_item_chosen_event = "menu:item-chosen";

std::unique_ptr<bridge::CommandFamily> make_menu_family(MenuSystem& menus, ResourceRegistry& resources,
                                                        EventBus& events, DefaultMenuSource source);

}  // namespace shell
