#pragma once

// The menu model that the platform backends draw: plain data, no toolkit
// types. A bar is a list of submenus; a submenu holds standard items,
// separators and further submenus.

#include "menu/about_info.hpp"
#include "menu/shortcut.hpp"
#include "menu/standard_item.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace menu {

struct MenuItem;

struct StandardEntry {
    StandardItem kind = StandardItem::separator;
    std::string title;  // as shown: marker stripped, name filled in
    std::optional<Shortcut> shortcut;
    std::string action;  // empty: see StandardItem (about, services)
    bool enabled = true;
    // Only on the About item; without it the backend shows the standard panel.
    std::optional<AboutInfo> about;

    friend bool operator==(const StandardEntry&, const StandardEntry&) = default;
};

struct Separator {
    friend bool operator==(const Separator&, const Separator&) = default;
};

struct Submenu {
    std::string title;
    // Set on the submenus that the backend hands to the operating system
    // (windows menu, help menu); it finds them with find_submenu.
    std::optional<std::string> id;
    std::vector<MenuItem> items;
    bool enabled = true;
};

struct MenuItem {
    std::variant<StandardEntry, Separator, Submenu> value;

    const StandardEntry* standard() const { return std::get_if<StandardEntry>(&value); }
    const Submenu* submenu() const { return std::get_if<Submenu>(&value); }
    bool is_separator() const { return std::holds_alternative<Separator>(value); }
};

struct MenuBar {
    std::vector<MenuItem> menus;  // each one a submenu, left to right
};

// The standard item of `kind` with its title as shown: the mnemonic marker
// is stripped from the default title first, then the name filled in, so a
// "&" in the name stays. The separator kind gives a Separator.
MenuItem make_standard_item(StandardItem kind, std::string_view app_name);

// The submenu carrying identifier `id`, searched depth first through the bar;
// null when none does.
const MenuItem* find_submenu(const MenuBar& bar, std::string_view id);
// The answer points into the bar, so a temporary bar is refused.
const MenuItem* find_submenu(MenuBar&& bar, std::string_view id) = delete;

}  // namespace menu
