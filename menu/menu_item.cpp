/*
 * Makes standard items from the table in standard_item.cpp and searches a bar's submenus by
 * identifier.
 */
#include "menu/menu_item.hpp"

#include "menu/title.hpp"

namespace menu {

namespace {

// Depth first: a submenu's own id is checked before its children, and an earlier item's whole
// subtree before later items. Items that are not submenus are skipped.
const MenuItem* find_in(const std::vector<MenuItem>& items, std::string_view id) {
    for (const MenuItem& item : items) {
        const Submenu* submenu = item.submenu();
        if (submenu == nullptr) continue;
        if (submenu->id == id) return &item;
        if (const MenuItem* found = find_in(submenu->items, id)) return found;
    }
    return nullptr;
}

}  // namespace

MenuItem make_standard_item(StandardItem kind, std::string_view app_name) {
    // A separator takes nothing from the table, not even its empty title or action.
    if (kind == StandardItem::separator) return MenuItem{Separator{}};
    const StandardItemInfo& info = standard_item_info(kind);
    StandardEntry entry;
    entry.kind = kind;
    entry.title = fill_name(strip_mnemonic(info.default_title), app_name);
    entry.shortcut = info.shortcut;
    entry.action = std::string(info.action);
    return MenuItem{std::move(entry)};
}

const MenuItem* find_submenu(const MenuBar& bar, std::string_view id) { return find_in(bar.menus, id); }

}  // namespace menu
