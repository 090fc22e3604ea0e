#pragma once

// Menus that pages build: each menu, submenu and item is a resource of the
// web view that made it, and a menu holds its items by reference, so an item
// changed later is changed in the menu that holds it.

#include "menu/menu_item.hpp"
#include "shell/resources.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class MenuKind { menu, submenu, item, check_item, icon_item, predefined_item };

// "Menu", "Submenu", "MenuItem", "CheckMenuItem", "IconMenuItem", "PredefinedMenuItem".
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_from_name(std::string_view name);

// The predefined item kinds by the names pages use: the standard kinds'
// names in snake case ("copy", "select_all", "close_window", "separator").
std::string_view standard_item_name(menu::StandardItem kind);
std::optional<menu::StandardItem> standard_item_from_name(std::string_view name);

class MenuNode final : public Resource {
public:
    MenuNode(MenuKind kind, std::string id) : m_kind(kind), m_id(std::move(id)) {}

    MenuKind kind() const { return m_kind; }
    const std::string& id() const { return m_id; }
    // The number it has in its web view's table (0 until it is added there).
    ResourceId rid = 0;

    bool holds_items() const { return m_kind == MenuKind::menu || m_kind == MenuKind::submenu; }
    bool has_text() const;  // all but a menu bar and a predefined separator
    bool is_custom() const {
        return m_kind == MenuKind::item || m_kind == MenuKind::check_item || m_kind == MenuKind::icon_item;
    }

    std::string text;
    bool enabled = true;
    bool checked = false;                          // check items
    std::optional<menu::Shortcut> shortcut;        // custom items
    std::optional<menu::ItemIcon> icon;            // icon items
    menu::StandardEntry standard;                  // predefined items: what they are
    std::vector<std::shared_ptr<MenuNode>> items;  // menus and submenus
    // The menu that holds this item. An item is in one menu at a time, as in
    // the native toolkits, so a tree never repeats itself.
    std::weak_ptr<MenuNode> parent;

    // Whether `node` is this node or is held by it, at any depth.
    bool reaches(const MenuNode* node) const;
    // The first item with that identifier, searched depth first below this node.
    std::shared_ptr<MenuNode> find(std::string_view id) const;

private:
    MenuKind m_kind;
    std::string m_id;
};

// Called on the UI thread when the user chooses a custom item, after a check
// item's state has followed the click.
using MenuItemChosen = std::function<void(const std::shared_ptr<MenuNode>& item)>;

// The model the backends draw, from a page's menu as it is now.
menu::MenuBar to_menu_bar(const MenuNode& menu, const MenuItemChosen& chosen);
menu::Submenu to_submenu(const MenuNode& menu, const MenuItemChosen& chosen);

// Nodes for every entry of a model bar (the default bar), identifiers from
// `next_id`; each node still has to be added to a table.
std::shared_ptr<MenuNode> nodes_from(const menu::MenuBar& bar, const std::function<std::string()>& next_id);

// Every node of the tree, the root first, depth first.
std::vector<std::shared_ptr<MenuNode>> all_nodes(const std::shared_ptr<MenuNode>& root);

}  // namespace shell
