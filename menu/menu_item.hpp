#pragma once

// The menu model that the platform backends draw: plain data, no toolkit
// types. A bar is a list of submenus; a submenu holds standard items,
// separators, items that pages made, and further submenus.

#include "menu/about_info.hpp"
#include "menu/shortcut.hpp"
#include "menu/standard_item.hpp"

#include <cstdint>
#include <functional>
#include <memory>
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

// An item's icon: 8-bit RGBA pixels, row by row, shared with the image they
// came from (they never change).
struct ItemIcon {
    std::shared_ptr<const std::vector<std::uint8_t>> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// An item that a page made: its own text, state and shortcut. Choosing it
// runs `chosen` on the UI thread, with a check item's state after the click.
struct CustomEntry {
    std::string id;
    std::string text;  // shown as it stands: no mnemonic markers
    bool enabled = true;
    std::optional<bool> checked;  // set on check items only
    std::optional<Shortcut> shortcut;
    std::optional<ItemIcon> icon;
    std::function<void(bool checked)> chosen;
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
    std::variant<StandardEntry, Separator, Submenu, CustomEntry> value;

    const StandardEntry* standard() const { return std::get_if<StandardEntry>(&value); }
    const CustomEntry* custom() const { return std::get_if<CustomEntry>(&value); }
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
