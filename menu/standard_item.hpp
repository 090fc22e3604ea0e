#pragma once

// The standard menu items: for each kind, its default title, shortcut and
// the action it sends. Titles keep their "&" mnemonic marker and their "{}"
// application-name placeholder; `make_standard_item` turns them into the
// text a menu shows.

#include "menu/shortcut.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace menu {

enum class StandardItem {
    separator,
    copy,
    cut,
    paste,
    select_all,
    undo,
    redo,
    minimize,
    maximize,
    full_screen,
    hide,
    hide_others,
    show_all,
    close_window,
    quit,
    about,     // no action: shows the About panel, the item itself is its target
    services,  // no action: carries a submenu that becomes the services menu
    bring_all_to_front,
};

struct StandardItemInfo {
    StandardItem kind;
    std::string_view default_title;  // empty for a separator
    std::optional<Shortcut> shortcut;
    // The action sent without a fixed target, so that it travels along the
    // responder chain (editing reaches the focused web view, window actions
    // the key window). Empty for separator, about and services.
    std::string_view action;
};

const StandardItemInfo& standard_item_info(StandardItem kind);

// Every kind, in the order of the enumeration.
std::span<const StandardItemInfo> all_standard_items();

}  // namespace menu
