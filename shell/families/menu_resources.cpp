/*
 * Converts between the menu trees pages build out of MenuNode resources and the menu model the
 * backends draw, and maps kinds to the names pages use. to_menu_bar and to_submenu walk a page's
 * tree through to_menu_item, which calls to_submenu again for each nested menu, so the whole tree
 * is rebuilt on every call. nodes_from goes the other way for a model bar such as the default one,
 * giving each entry a node and linking it to its parent. all_nodes flattens a tree so that every
 * node can be added to a table. Names are looked up by scanning small constant tables in either
 * direction.
 */
#include "shell/families/menu_resources.hpp"

#include <array>
#include <utility>

namespace shell {

namespace {

struct KindName {
    MenuKind kind;
    std::string_view name;
};

// Both menu_kind_name and menu_kind_from_name scan this table. A kind missing from it gives an
// empty name, and a name missing from it gives nullopt. Name matching is exact and case sensitive.
constexpr std::array k_kind_names{
    KindName{MenuKind::menu, "Menu"},
    KindName{MenuKind::submenu, "Submenu"},
    KindName{MenuKind::item, "MenuItem"},
    KindName{MenuKind::check_item, "CheckMenuItem"},
    KindName{MenuKind::icon_item, "IconMenuItem"},
    KindName{MenuKind::predefined_item, "PredefinedMenuItem"},
};

struct StandardName {
    menu::StandardItem kind;
    std::string_view name;
};

// The snake case names pages send for predefined items. Both lookups scan the table from the
// start, so an unknown name such as "Copy" gives nullopt.
constexpr std::array k_standard_names{
    StandardName{menu::StandardItem::separator, "separator"},
    StandardName{menu::StandardItem::copy, "copy"},
    StandardName{menu::StandardItem::cut, "cut"},
    StandardName{menu::StandardItem::paste, "paste"},
    StandardName{menu::StandardItem::select_all, "select_all"},
    StandardName{menu::StandardItem::undo, "undo"},
    StandardName{menu::StandardItem::redo, "redo"},
    StandardName{menu::StandardItem::minimize, "minimize"},
    StandardName{menu::StandardItem::maximize, "maximize"},
    StandardName{menu::StandardItem::full_screen, "full_screen"},
    StandardName{menu::StandardItem::hide, "hide"},
    StandardName{menu::StandardItem::hide_others, "hide_others"},
    StandardName{menu::StandardItem::show_all, "show_all"},
    StandardName{menu::StandardItem::close_window, "close_window"},
    StandardName{menu::StandardItem::quit, "quit"},
    StandardName{menu::StandardItem::about, "about"},
    StandardName{menu::StandardItem::services, "services"},
    StandardName{menu::StandardItem::bring_all_to_front, "bring_all_to_front"},
};

// Menus and submenus become a Submenu through to_submenu, which calls back here for each child. A
// predefined item keeps its standard entry, but its title and enabled state are taken from the
// node, so a page's later changes show up. The three custom kinds fall out of the switch and
// become a CustomEntry.
menu::MenuItem to_menu_item(const std::shared_ptr<MenuNode>& node, const MenuItemChosen& chosen) {
    switch (node->kind()) {
        case MenuKind::menu:
        case MenuKind::submenu: {
            menu::Submenu submenu = to_submenu(*node, chosen);
            return menu::MenuItem{std::move(submenu)};
        }
        case MenuKind::predefined_item: {
            // A separator carries no title or state, so the node's text and enabled flag are
            // dropped.
            if (node->standard.kind == menu::StandardItem::separator) return menu::MenuItem{menu::Separator{}};
            menu::StandardEntry entry = node->standard;
            entry.title = node->text;
            entry.enabled = node->enabled;
            return menu::MenuItem{std::move(entry)};
        }
        case MenuKind::item:
        case MenuKind::check_item:
        case MenuKind::icon_item: break;
    }
    menu::CustomEntry entry;
    entry.id = node->id();
    entry.text = node->text;
    entry.enabled = node->enabled;
    // `checked` gets a value only for check items. node_from treats any value there as a check
    // item, so a plain item read back never turns into one.
    if (node->kind() == MenuKind::check_item) entry.checked = node->checked;
    entry.shortcut = node->shortcut;
    if (node->kind() == MenuKind::icon_item) entry.icon = node->icon;
    // The drawn menu may outlive the item's last other holder.
    entry.chosen = [weak = std::weak_ptr<MenuNode>(node), chosen](bool checked) {
        const std::shared_ptr<MenuNode> item = weak.lock();
        if (!item) return;
        if (item->kind() == MenuKind::check_item) item->checked = checked;
        if (chosen) chosen(item);
    };
    return menu::MenuItem{std::move(entry)};
}

// Pre-order: a node is pushed before its items, which is why the root comes first. The recursion
// goes as deep as the tree does.
void collect(const std::shared_ptr<MenuNode>& node, std::vector<std::shared_ptr<MenuNode>>& out) {
    out.push_back(node);
    for (const auto& item : node->items) collect(item, out);
}

// The model entry decides the kind. A submenu becomes a submenu node whose children are linked
// back to it. A custom entry becomes a check item if `checked` has any value, otherwise an icon
// item if it has an icon, otherwise a plain item. For example, an entry with checked=false and an
// icon becomes a check item that still stores the icon. Everything else becomes a predefined item.
std::shared_ptr<MenuNode> node_from(const menu::MenuItem& item, const std::function<std::string()>& next_id) {
    if (const menu::Submenu* submenu = item.submenu()) {
        // The reserved identifiers of the windows and help menus stay with them.
        auto node = std::make_shared<MenuNode>(MenuKind::submenu, submenu->id ? *submenu->id : next_id());
        node->text = submenu->title;
        node->enabled = submenu->enabled;
        for (const menu::MenuItem& child : submenu->items) {
            node->items.push_back(node_from(child, next_id));
            // The parent link is weak, so a child never keeps its menu alive and parent and child
            // form no ownership cycle.
            node->items.back()->parent = node;
        }
        return node;
    }
    if (const menu::CustomEntry* custom = item.custom()) {
        const MenuKind kind = custom->checked ? MenuKind::check_item
                              : custom->icon  ? MenuKind::icon_item
                                              : MenuKind::item;
        // An empty identifier is replaced with a fresh one from next_id. A non-empty one is kept
        // as is.
        auto node = std::make_shared<MenuNode>(kind, custom->id.empty() ? next_id() : custom->id);
        node->text = custom->text;
        node->enabled = custom->enabled;
        node->checked = custom->checked.value_or(false);
        node->shortcut = custom->shortcut;
        node->icon = custom->icon;
        return node;
    }
    // Predefined items always take a fresh identifier. This includes separators, since next_id is
    // called before the entry's kind is looked at.
    auto node = std::make_shared<MenuNode>(MenuKind::predefined_item, next_id());
    if (const menu::StandardEntry* entry = item.standard()) {
        node->standard = *entry;
        node->text = entry->title;
        node->enabled = entry->enabled;
    }
    return node;  // a separator: the standard entry's kind is separator already
}

}  // namespace

std::string_view menu_kind_name(MenuKind kind) {
    for (const KindName& entry : k_kind_names) {
        if (entry.kind == kind) return entry.name;
    }
    return {};
}

std::optional<MenuKind> menu_kind_from_name(std::string_view name) {
    for (const KindName& entry : k_kind_names) {
        if (entry.name == name) return entry.kind;
    }
    return std::nullopt;
}

std::string_view standard_item_name(menu::StandardItem kind) {
    for (const StandardName& entry : k_standard_names) {
        if (entry.kind == kind) return entry.name;
    }
    return {};
}

std::optional<menu::StandardItem> standard_item_from_name(std::string_view name) {
    for (const StandardName& entry : k_standard_names) {
        if (entry.name == name) return entry.kind;
    }
    return std::nullopt;
}

// For example, a "copy" predefined item has text and a separator does not. Every custom item and
// every submenu has text.
bool MenuNode::has_text() const {
    if (m_kind == MenuKind::menu) return false;
    return m_kind != MenuKind::predefined_item || standard.kind != menu::StandardItem::separator;
}

// Walks the whole subtree depth first. Since a tree never repeats a node, the recursion ends.
bool MenuNode::reaches(const MenuNode* node) const {
    if (node == this) return true;
    for (const auto& item : items) {
        if (item->reaches(node)) return true;
    }
    return false;
}

// The node's own identifier is not compared. Each child is checked before its own subtree, so a
// shallower match in an earlier branch wins over a deeper one.
std::shared_ptr<MenuNode> MenuNode::find(std::string_view id) const {
    for (const auto& item : items) {
        if (item->id() == id) return item;
        if (auto found = item->find(id)) return found;
    }
    return nullptr;
}

// The root contributes no title of its own: each of its items becomes one top-level entry of the
// bar.
menu::MenuBar to_menu_bar(const MenuNode& menu, const MenuItemChosen& chosen) {
    menu::MenuBar bar;
    for (const auto& item : menu.items) bar.menus.push_back(to_menu_item(item, chosen));
    return bar;
}

// The node's identifier is copied into the model, so the drawn submenu carries the page's
// identifier.
menu::Submenu to_submenu(const MenuNode& menu, const MenuItemChosen& chosen) {
    menu::Submenu submenu;
    submenu.title = menu.text;
    submenu.id = menu.id();
    submenu.enabled = menu.enabled;
    for (const auto& item : menu.items) submenu.items.push_back(to_menu_item(item, chosen));
    return submenu;
}

// The root takes the first identifier from next_id, and its items then take theirs depth first.
// The root is a menu node, which to_menu_bar expects.
std::shared_ptr<MenuNode> nodes_from(const menu::MenuBar& bar, const std::function<std::string()>& next_id) {
    auto root = std::make_shared<MenuNode>(MenuKind::menu, next_id());
    for (const menu::MenuItem& item : bar.menus) {
        root->items.push_back(node_from(item, next_id));
        root->items.back()->parent = root;
    }
    return root;
}

std::vector<std::shared_ptr<MenuNode>> all_nodes(const std::shared_ptr<MenuNode>& root) {
    std::vector<std::shared_ptr<MenuNode>> out;
    collect(root, out);
    return out;
}

}  // namespace shell
