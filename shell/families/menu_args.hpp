#pragma once

// Reading a menu command's arguments: the menus and items it names among the
// calling web view's resources, checked for the kind the command takes, and
// the values that go into them. Every refusal is the text the page gets.

#include "bridge/command_args.hpp"
#include "bridge/command_family.hpp"
#include "shell/families/menu_resources.hpp"
#include "shell/menu_system.hpp"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

using MenuNodePtr = std::shared_ptr<MenuNode>;

inline constexpr std::initializer_list<MenuKind> k_menu_kinds = {MenuKind::menu, MenuKind::submenu};
inline constexpr std::initializer_list<MenuKind> k_custom_item_kinds = {MenuKind::item, MenuKind::check_item,
                                                                        MenuKind::icon_item};

// "resource id 7".
std::string rid_text(ResourceId rid);
// "a Menu", "an IconMenuItem".
std::string with_article(std::string_view noun);

class MenuArgs {
public:
    MenuArgs(const bridge::Invocation& call, ResourceRegistry& resources)
        : m_call(call), m_args(call.command, call.payload), m_resources(resources) {}

    const bridge::CommandArgs& args() const { return m_args; }

    // The menu or item under `key` ("rid" unless told).
    base::Result<MenuNodePtr> node_at(std::string_view key) const;
    // Under "rid", and of one of `kinds`.
    base::Result<MenuNodePtr> node_of_kind(std::initializer_list<MenuKind> kinds) const;
    // Under "rid", with a text of its own (all but a bar and a separator).
    base::Result<MenuNodePtr> node_with_text() const;
    // Under "rid", one that can be enabled or disabled.
    base::Result<MenuNodePtr> node_with_state() const;

    // Items to put into `target` (null while it is being made): each an item
    // of this web view that is in no menu yet and does not hold `target`.
    base::Result<std::vector<MenuNodePtr>> items_at(const bridge::Json& list, const MenuNode* target) const;
    // An image resource's pixels as an item's icon; null for none.
    base::Result<std::optional<menu::ItemIcon>> icon_at(const bridge::Json& value) const;
    // An accelerator text read into a shortcut.
    base::Result<menu::Shortcut> shortcut_at(std::string_view text) const;
    // The window a command acts on: the one named under "window", or the caller's own.
    base::Result<std::string> window() const;
    // Where a pop-up opens: the point under "at", or the pointer when absent.
    base::Result<std::optional<MenuPoint>> popup_point() const;

private:
    template <typename T>
    base::Result<std::shared_ptr<T>> lookup(std::uint64_t rid) const;

    const bridge::Invocation& m_call;
    bridge::CommandArgs m_args;
    ResourceRegistry& m_resources;
};

}  // namespace shell
