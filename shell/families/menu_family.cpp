/*
 * Serves the pages' "menu" command family over a tree of MenuNode objects that are held as
 * resources of the web views. Most commands read their arguments through MenuArgs, change a node
 * or its item list, and then redraw every installed bar whose tree reaches the changed node.
 * MenuCommands keeps the state all commands share: the id counter, the app menu and the menus
 * installed per window. make_menu_family wraps each member in a TableFamily entry bound to one
 * shared MenuCommands. When an item is chosen, chosen_for emits an event to the web view that
 * installed or popped up the menu.
 */
#include "shell/families/menu_family.hpp"

#include "menu/default_menu_bar.hpp"
#include "shell/families/menu_args.hpp"
#include "shell/families/menu_resources.hpp"
#include "shell/families/table_family.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace shell {

DefaultMenuSource default_menu_source(const manifest::AppManifest& manifest,
                                      const manifest::PackageIdentity& identity) {
    return DefaultMenuSource{identity.name, identity.name,
                             menu::make_about_info(identity.name, identity.version.to_string(),
                                                   manifest.packaging.copyright, manifest.packaging.publisher)};
}

menu::MenuBar default_menu_bar(const DefaultMenuSource& source) {
    return menu::build_default_menu_bar(source.app_name, source.bar_title, source.about);
}

namespace {

using bridge::Invocation;
using bridge::Json;

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The family's state and its commands; the family's table calls them.
class MenuCommands {
public:
    // The menu system, registry and event bus are held by reference and must outlive this object,
    // while the default menu source is moved in.
    MenuCommands(MenuSystem& menus, ResourceRegistry& resources, EventBus& events, DefaultMenuSource source)
        : m_menus(menus), m_resources(resources), m_events(events), m_source(std::move(source)) {}

    using Command = base::Result<Json> (MenuCommands::*)(const Invocation&);
    static const std::map<std::string_view, Command>& commands() {
        // A function-local static builds the table once. Its keys are the command names the pages
        // send.
        static const std::map<std::string_view, Command> table{
            {"new", &MenuCommands::create},
            {"append", &MenuCommands::append},
            {"prepend", &MenuCommands::prepend},
            {"insert", &MenuCommands::insert},
            {"remove", &MenuCommands::remove},
            {"remove_at", &MenuCommands::remove_at},
            {"items", &MenuCommands::items},
            {"get", &MenuCommands::get},
            {"popup", &MenuCommands::popup},
            {"create_default", &MenuCommands::create_default},
            {"set_as_app_menu", &MenuCommands::set_as_app_menu},
            {"set_as_window_menu", &MenuCommands::set_as_window_menu},
            {"text", &MenuCommands::text},
            {"set_text", &MenuCommands::set_text},
            {"is_enabled", &MenuCommands::is_enabled},
            {"set_enabled", &MenuCommands::set_enabled},
            {"set_accelerator", &MenuCommands::set_accelerator},
            {"is_checked", &MenuCommands::is_checked},
            {"set_checked", &MenuCommands::set_checked},
            {"set_icon", &MenuCommands::set_icon},
            {"set_as_windows_menu_for_nsapp", &MenuCommands::set_as_windows_menu_for_nsapp},
            {"set_as_help_menu_for_nsapp", &MenuCommands::set_as_help_menu_for_nsapp},
        };
        return table;
    }

private:
    // ---- answers ----

    // {"rid": its number, or null once the page has closed it, "id", "kind"}.
    Json describe(std::string_view webview, const MenuNodePtr& node) const {
        // rid stays null unless the registry still maps node->rid to this very node for this web
        // view, so a closed id, or one that now names another node, is not reported as this one.
        Json rid = nullptr;
        if (auto held = m_resources.get<MenuNode>(webview, node->rid); held && *held == node) rid = node->rid;
        return Json{{"rid", rid}, {"id", node->id()}, {"kind", menu_kind_name(node->kind())}};
    }

    base::Result<Json> added(std::string_view webview, const MenuNodePtr& node) {
        // The rid is written into the node only once the registry accepts it, so a refused add
        // leaves the node without one.
        auto rid = ORVANE_TRY(m_resources.add(webview, node));
        node->rid = rid;
        return Json{{"rid", rid}, {"id", node->id()}};
    }

    // Gives "menu-1", "menu-2" and so on, counting per MenuCommands.
    std::string next_id() { return "menu-" + std::to_string(m_next_id++); }

    // ---- drawing ----

    struct Installed {
        // The root drawn as the bar, kept so that later changes to any node can be traced back to
        // it.
        MenuNodePtr menu;
        std::string owner;  // the web view whose resource it is
    };

    // The callback captures this and the owner's label. Because the emitted rid is looked up under
    // the owner, it is null once that page has closed the item. Check items also send their
    // checked flag.
    MenuItemChosen chosen_for(std::string owner) {
        return [this, owner = std::move(owner)](const MenuNodePtr& item) {
            Json payload{{"id", item->id()}, {"rid", describe(owner, item)["rid"]}};
            if (item->kind() == MenuKind::check_item) payload["checked"] = item->checked;
            m_events.emit_to(EventTarget::webview(owner), k_menu_item_chosen_event, payload);
        };
    }

    // What is drawn follows a change to any menu or item it shows.
    void redraw_holders_of(const MenuNode* changed) {
        // The app bar is redrawn under the empty window label, the same one set_as_app_menu uses,
        // and the result is ignored there, unlike for window bars.
        if (m_app_menu && m_app_menu->menu->reaches(changed)) {
            (void)m_menus.set_menu_bar("", to_menu_bar(*m_app_menu->menu, chosen_for(m_app_menu->owner)));
        }
        // A window bar whose redraw fails is dropped, so later changes stop drawing into a window
        // that is gone. erase returns the next iterator, so no entry is skipped.
        for (auto it = m_window_menus.begin(); it != m_window_menus.end();) {
            if (it->second.menu->reaches(changed) &&
                !m_menus.set_menu_bar(it->first, to_menu_bar(*it->second.menu, chosen_for(it->second.owner)))) {
                it = m_window_menus.erase(it);  // the window has gone
            } else {
                ++it;
            }
        }
    }

    // ---- commands ----

    base::Result<Json> create(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto kind_text = ORVANE_TRY(read.args().string("kind"));
        // An unknown name gives an empty kind, which is refused with the list of names.
        const auto kind = menu_kind_from_name(kind_text);
        if (!kind) {
            return base::Error{bridge::invalid_args(
                "kind", call.command,
                "unknown menu kind " + in_quotes(kind_text) +
                    ", expected one of Menu, Submenu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem")};
        }
        // A key the kind does not take is refused rather than ignored, so a
        // slip in the kind does not quietly make something else.
        struct Option {
            std::string_view key;
            std::vector<MenuKind> kinds;
        };
        // Keys are checked for presence only, before any value is read, so {"kind": "Menu",
        // "text": 5} is refused with "a Menu takes no text" and not for its type.
        const Option options[] = {
            {"text",
             {MenuKind::submenu, MenuKind::item, MenuKind::check_item, MenuKind::icon_item, MenuKind::predefined_item}},
            {"enabled",
             {MenuKind::submenu, MenuKind::item, MenuKind::check_item, MenuKind::icon_item, MenuKind::predefined_item}},
            {"checked", {MenuKind::check_item}},
            {"accelerator", {MenuKind::item, MenuKind::check_item, MenuKind::icon_item}},
            {"icon", {MenuKind::icon_item}},
            {"items", {MenuKind::menu, MenuKind::submenu}},
            {"item", {MenuKind::predefined_item}},
        };
        for (const Option& option : options) {
            auto present = ORVANE_TRY(read.args().optional_value(option.key));
            if (present && std::find(option.kinds.begin(), option.kinds.end(), *kind) == option.kinds.end()) {
                return base::Error{bridge::invalid_args(
                    option.key, call.command, with_article(kind_text) + " takes no " + std::string(option.key))};
            }
        }

        auto id = ORVANE_TRY(read.args().optional_string("id"));
        // An empty id is refused, and an absent one is replaced by a generated id below.
        if (id && id->empty()) {
            return base::Error{bridge::invalid_args("id", call.command, "an identifier cannot be empty")};
        }
        auto text = ORVANE_TRY(read.args().optional_string("text"));
        auto enabled = ORVANE_TRY(read.args().optional_boolean("enabled"));
        auto checked = ORVANE_TRY(read.args().optional_boolean("checked"));
        auto accelerator = ORVANE_TRY(read.args().optional_string("accelerator"));
        std::optional<menu::Shortcut> shortcut;
        // Every value is read and checked before the node exists, so a bad accelerator or icon
        // leaves nothing half made.
        if (accelerator) shortcut = ORVANE_TRY(read.shortcut_at(*accelerator));
        auto icon_value = ORVANE_TRY(read.args().optional_value("icon"));
        // A missing icon reads as JSON null, which icon_at turns into no icon.
        auto icon = ORVANE_TRY(read.icon_at(icon_value.value_or(Json())));
        auto items_value = ORVANE_TRY(read.args().optional_value("items"));
        std::vector<MenuNodePtr> items;
        // A null target leaves only the kind, duplicate and parent checks, since the new node
        // cannot hold anything yet.
        if (items_value) items = ORVANE_TRY(read.items_at(*items_value, nullptr));
        std::optional<menu::StandardItem> standard;
        // "item" is required only for a predefined item; the option table has already refused it
        // for every other kind.
        if (*kind == MenuKind::predefined_item) {
            auto item = ORVANE_TRY(read.args().string("item"));
            standard = standard_item_from_name(item);
            if (!standard) {
                return base::Error{
                    bridge::invalid_args("item", call.command, "unknown predefined item " + in_quotes(item))};
            }
        }

        // value_or evaluates next_id() even when the page gives an id, so the counter moves on
        // with every create.
        auto node = std::make_shared<MenuNode>(*kind, id.value_or(next_id()));
        node->enabled = enabled.value_or(true);
        node->checked = checked.value_or(false);
        node->shortcut = shortcut;
        node->icon = std::move(icon);
        if (standard) {
            // A predefined item takes its entry and title from the standard item made for the app
            // name, and About also gets the manifest's about info. A page text given below
            // overrides that title.
            menu::MenuItem made = menu::make_standard_item(*standard, m_source.app_name);
            if (const menu::StandardEntry* entry = made.standard()) node->standard = *entry;
            if (*standard == menu::StandardItem::about) node->standard.about = m_source.about;
            node->text = node->standard.title;
        }
        if (text) node->text = *text;

        // The node is registered before its items are linked. If registering fails, the error is
        // returned with the items still free, so the page can use them again.
        auto answer = added(call.caller.webview_label, node);
        if (!answer) return answer;
        for (const MenuNodePtr& item : items) {
            item->parent = node;
            node->items.push_back(item);
        }
        return answer;
    }

    enum class Where { back, front, at };

    base::Result<Json> add_items(const Invocation& call, Where where) {
        const MenuArgs read(call, m_resources);
        // items_at gets this node as the target, so an item that holds it is refused.
        auto node = ORVANE_TRY(read.node_of_kind(k_menu_kinds));
        auto list = ORVANE_TRY(read.args().value("items"));
        auto items = ORVANE_TRY(read.items_at(list, node.get()));
        std::vector<MenuNodePtr>& held = node->items;
        // front and at both start from 0, and only at reads "position".
        std::size_t position = where == Where::back ? held.size() : 0;
        if (where == Where::at) {
            auto at = ORVANE_TRY(read.args().unsigned_integer("position"));
            // position may equal the size, which appends: with 3 items, 3 is accepted and 4 is
            // refused.
            if (at > held.size()) {
                return base::Error{"position " + std::to_string(at) + " is past the end of " + rid_text(node->rid) +
                                   ", which holds " + std::to_string(held.size()) + " items"};
            }
            position = static_cast<std::size_t>(at);
        }
        // Parents are set only after every check has passed, so a refusal changes nothing.
        for (const MenuNodePtr& item : items) item->parent = node;
        // The items keep their order at that point: inserting [a, b] at 1 into [x, y] gives [x, a,
        // b, y].
        held.insert(held.begin() + static_cast<std::ptrdiff_t>(position), items.begin(), items.end());
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> append(const Invocation& call) { return add_items(call, Where::back); }
    base::Result<Json> prepend(const Invocation& call) { return add_items(call, Where::front); }
    base::Result<Json> insert(const Invocation& call) { return add_items(call, Where::at); }

    base::Result<Json> remove(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind(k_menu_kinds));
        // The item is refused unless it sits directly in node's own items.
        auto item = ORVANE_TRY(read.node_at("item"));
        std::vector<MenuNodePtr>& held = node->items;
        auto found = std::find(held.begin(), held.end(), item);
        if (found == held.end()) {
            return base::Error{rid_text(item->rid) + " is not an item of " + rid_text(node->rid)};
        }
        held.erase(found);
        // Clearing the parent lets the item be added elsewhere, since items_at refuses any node
        // that still has one.
        item->parent.reset();
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> remove_at(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind(k_menu_kinds));
        auto at = ORVANE_TRY(read.args().unsigned_integer("position"));
        std::vector<MenuNodePtr>& held = node->items;
        // Unlike insert, position must be below the size.
        if (at >= held.size()) {
            return base::Error{"position " + std::to_string(at) + " is out of range: " + rid_text(node->rid) +
                               " holds " + std::to_string(held.size()) + " items"};
        }
        const MenuNodePtr removed = held[static_cast<std::size_t>(at)];
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
        removed->parent.reset();
        redraw_holders_of(node.get());
        // The removed item is described so the page learns what was taken out, and its rid is null
        // if the page has closed it.
        return describe(call.caller.webview_label, removed);
    }

    base::Result<Json> items(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind(k_menu_kinds));
        Json list = Json::array();
        for (const MenuNodePtr& item : node->items) list.push_back(describe(call.caller.webview_label, item));
        return list;
    }

    base::Result<Json> get(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind(k_menu_kinds));
        auto id = ORVANE_TRY(read.args().string("id"));
        const MenuNodePtr found = node->find(id);
        // A miss answers null rather than an error.
        if (!found) return Json();
        return describe(call.caller.webview_label, found);
    }

    base::Result<Json> popup(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind(k_menu_kinds));
        auto window = ORVANE_TRY(read.window());
        auto at = ORVANE_TRY(read.popup_point());
        // The pop-up's choices go to the caller's web view. The tree is not recorded, so later
        // changes are not redrawn into an open pop-up.
        ORVANE_TRY(m_menus.popup_menu(window, to_submenu(*node, chosen_for(call.caller.webview_label)), at));
        return Json();
    }

    base::Result<Json> create_default(const Invocation& call) {
        // The default bar becomes nodes with generated ids, and each node that all_nodes lists
        // gets its own resource id.
        const MenuNodePtr root = nodes_from(default_menu_bar(m_source), [this] { return next_id(); });
        const std::vector<MenuNodePtr> nodes = all_nodes(root);
        // All of it or none of it: a full table takes back what was added.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // If the registry refuses node i, nodes 0 to i-1 are closed again. For example, a
            // failure at the fifth node closes the first four.
            if (auto rid = m_resources.add(call.caller.webview_label, nodes[i]); rid) {
                nodes[i]->rid = *rid;
            } else {
                for (std::size_t j = 0; j < i; ++j) (void)m_resources.close(call.caller.webview_label, nodes[j]->rid);
                return base::Error{rid.error()};
            }
        }
        // Only the root is answered, and the page reaches the rest through items and get.
        return Json{{"rid", root->rid}, {"id", root->id()}};
    }

    base::Result<Json> set_as_app_menu(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind({MenuKind::menu}));
        // The bar is drawn first, and only if that succeeds is it recorded as the app menu,
        // replacing any earlier one.
        ORVANE_TRY(m_menus.set_menu_bar("", to_menu_bar(*node, chosen_for(call.caller.webview_label))));
        m_app_menu = Installed{node, call.caller.webview_label};
        return Json();
    }

    base::Result<Json> set_as_window_menu(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind({MenuKind::menu}));
        auto window = ORVANE_TRY(read.window());
        ORVANE_TRY(m_menus.set_menu_bar(window, to_menu_bar(*node, chosen_for(call.caller.webview_label))));
        // One menu per window: installing another for the same window replaces the entry.
        m_window_menus.insert_or_assign(window, Installed{node, call.caller.webview_label});
        return Json();
    }

    base::Result<Json> text(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_with_text());
        return Json(node->text);
    }

    base::Result<Json> set_text(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_with_text());
        auto text = ORVANE_TRY(read.args().string("text"));
        node->text = std::move(text);
        // Redrawing from the item itself reaches every installed bar whose tree holds it.
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> is_enabled(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_with_state());
        return Json(node->enabled);
    }

    base::Result<Json> set_enabled(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_with_state());
        auto enabled = ORVANE_TRY(read.args().boolean("enabled"));
        node->enabled = enabled;
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> set_accelerator(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind(k_custom_item_kinds));
        // Present and null takes the accelerator away; absent is a slip.
        auto value = ORVANE_TRY(read.args().value("accelerator"));
        std::optional<menu::Shortcut> shortcut;
        // A null value leaves shortcut empty, which takes the accelerator away.
        if (!value.is_null()) {
            if (!value.is_string()) {
                return base::Error{bridge::invalid_args("accelerator", call.command,
                                                        bridge::type_mismatch_reason(value, "a string or null"))};
            }
            shortcut = ORVANE_TRY(read.shortcut_at(value.get<std::string>()));
        }
        node->shortcut = shortcut;
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> is_checked(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind({MenuKind::check_item}));
        return Json(node->checked);
    }

    base::Result<Json> set_checked(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind({MenuKind::check_item}));
        auto checked = ORVANE_TRY(read.args().boolean("checked"));
        node->checked = checked;
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> set_icon(const Invocation& call) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind({MenuKind::icon_item}));
        auto value = ORVANE_TRY(read.args().value("icon"));
        auto icon = ORVANE_TRY(read.icon_at(value));
        node->icon = std::move(icon);
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> set_system_menu(const Invocation& call, SystemMenu role) {
        const MenuArgs read(call, m_resources);
        auto node = ORVANE_TRY(read.node_of_kind({MenuKind::submenu}));
        // A false result is reported as a macOS-only command. The submenu is not recorded, so
        // redraw_holders_of never redraws it.
        if (!m_menus.set_system_menu(role, to_submenu(*node, chosen_for(call.caller.webview_label)))) {
            return base::Error{std::string(call.command) + " is only available on macOS"};
        }
        return Json();
    }

    base::Result<Json> set_as_windows_menu_for_nsapp(const Invocation& call) {
        return set_system_menu(call, SystemMenu::windows);
    }
    base::Result<Json> set_as_help_menu_for_nsapp(const Invocation& call) {
        return set_system_menu(call, SystemMenu::help);
    }

    MenuSystem& m_menus;
    ResourceRegistry& m_resources;
    EventBus& m_events;
    DefaultMenuSource m_source;
    // Shared by create and create_default, so generated ids do not repeat between them.
    std::uint64_t m_next_id = 1;
    std::optional<Installed> m_app_menu;
    // Window bars keyed by window label, which redraw_holders_of walks and prunes.
    std::map<std::string, Installed, std::less<>> m_window_menus;
};

}  // namespace

std::unique_ptr<bridge::CommandFamily> make_menu_family(MenuSystem& menus, ResourceRegistry& resources,
                                                        EventBus& events, DefaultMenuSource source) {
    // A single MenuCommands holds the state, and each entry's lambda keeps it alive and calls its
    // member through the stored pointer.
    auto state = std::make_shared<MenuCommands>(menus, resources, events, std::move(source));
    TableFamily::Commands commands;
    for (const auto& entry : MenuCommands::commands()) {
        const MenuCommands::Command command = entry.second;
        commands.emplace(entry.first,
                         answer_with([state, command](const Invocation& call) { return ((*state).*command)(call); }));
    }
    return std::make_unique<TableFamily>("menu", std::vector<std::string_view>{}, std::move(commands));
}

}  // namespace shell
