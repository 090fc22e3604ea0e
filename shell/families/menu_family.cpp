#include "shell/families/menu_family.hpp"

#include "menu/default_menu_bar.hpp"
#include "shell/families/image_resource.hpp"
#include "shell/families/menu_accelerator.hpp"
#include "shell/families/menu_resources.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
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

using bridge::CommandArgs;
using bridge::Invocation;
using bridge::Json;
using NodePtr = std::shared_ptr<MenuNode>;

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The backend rounds a pop-up point to an integer and adds the web view's
// place in its window: half the integer range leaves room for that sum, and
// no screen comes near it.
constexpr double k_max_popup_coordinate = 1073741824.0;

bool within_popup_range(double value) { return std::isfinite(value) && std::fabs(value) <= k_max_popup_coordinate; }

std::string popup_point_out_of_range() {
    return "invalid value: `x` and `y` must be finite numbers from -1073741824 to 1073741824";
}

std::string with_article(std::string_view noun) {
    const bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

// "a Menu or Submenu", "a MenuItem, CheckMenuItem or IconMenuItem".
std::string kinds_text(std::initializer_list<MenuKind> kinds) {
    std::string text;
    std::size_t i = 0;
    for (MenuKind kind : kinds) {
        if (i > 0) text += i + 1 == kinds.size() ? " or " : ", ";
        text += i == 0 ? with_article(menu_kind_name(kind)) : std::string(menu_kind_name(kind));
        ++i;
    }
    return text;
}

std::string what_is(const MenuNode& node) {
    if (node.kind() == MenuKind::predefined_item && node.standard.kind == menu::StandardItem::separator) {
        return "a predefined separator";
    }
    return with_article(menu_kind_name(node.kind()));
}

std::string rid_text(ResourceId rid) { return "resource id " + std::to_string(rid); }

constexpr std::initializer_list<MenuKind> k_menus = {MenuKind::menu, MenuKind::submenu};
constexpr std::initializer_list<MenuKind> k_custom_items = {MenuKind::item, MenuKind::check_item, MenuKind::icon_item};

class MenuFamily final : public bridge::CommandFamily {
public:
    MenuFamily(MenuSystem& menus, ResourceRegistry& resources, EventBus& events, DefaultMenuSource source)
        : m_menus(menus), m_resources(resources), m_events(events), m_source(std::move(source)) {}

    std::string_view name() const override { return "menu"; }

    bool handles(std::string_view command) const override { return handlers().contains(command); }

    void invoke(const Invocation& call, bridge::Reply reply) override {
        const Handler handler = handlers().find(call.command)->second;
        base::Result<Json> result = (this->*handler)(call);
        if (result)
            reply.resolve(std::move(*result));
        else
            reply.reject(result.error());
    }

private:
    using Handler = base::Result<Json> (MenuFamily::*)(const Invocation&);

    static const std::map<std::string_view, Handler, std::less<>>& handlers() {
        static const std::map<std::string_view, Handler, std::less<>> table{
            {"new", &MenuFamily::create},
            {"append", &MenuFamily::append},
            {"prepend", &MenuFamily::prepend},
            {"insert", &MenuFamily::insert},
            {"remove", &MenuFamily::remove},
            {"remove_at", &MenuFamily::remove_at},
            {"items", &MenuFamily::items},
            {"get", &MenuFamily::get},
            {"popup", &MenuFamily::popup},
            {"create_default", &MenuFamily::create_default},
            {"set_as_app_menu", &MenuFamily::set_as_app_menu},
            {"set_as_window_menu", &MenuFamily::set_as_window_menu},
            {"text", &MenuFamily::text},
            {"set_text", &MenuFamily::set_text},
            {"is_enabled", &MenuFamily::is_enabled},
            {"set_enabled", &MenuFamily::set_enabled},
            {"set_accelerator", &MenuFamily::set_accelerator},
            {"is_checked", &MenuFamily::is_checked},
            {"set_checked", &MenuFamily::set_checked},
            {"set_icon", &MenuFamily::set_icon},
            {"set_as_windows_menu_for_nsapp", &MenuFamily::set_as_windows_menu_for_nsapp},
            {"set_as_help_menu_for_nsapp", &MenuFamily::set_as_help_menu_for_nsapp},
        };
        return table;
    }

    // ---- reading arguments ----

    template <typename T>
    base::Result<std::shared_ptr<T>> lookup(const Invocation& call, std::uint64_t rid) const {
        if (rid > std::numeric_limits<ResourceId>::max())
            return base::Error{"resource id " + std::to_string(rid) + " not found"};
        return m_resources.get<T>(call.caller.webview_label, static_cast<ResourceId>(rid));
    }

    base::Result<NodePtr> node_at(const Invocation& call, const CommandArgs& args, std::string_view key) const {
        auto rid = ORVANE_TRY(args.unsigned_integer(key));
        return lookup<MenuNode>(call, rid);
    }

    base::Result<NodePtr> node_of_kind(const Invocation& call, const CommandArgs& args,
                                       std::initializer_list<MenuKind> kinds) const {
        auto node = node_at(call, args, "rid");
        if (!node) return node;
        if (std::find(kinds.begin(), kinds.end(), (*node)->kind()) == kinds.end()) {
            return base::Error{"`" + std::string(call.command) + "` takes " + kinds_text(kinds) + "; " +
                               rid_text((*node)->rid) + " is " + what_is(**node)};
        }
        return node;
    }

    base::Result<NodePtr> node_with_text(const Invocation& call, const CommandArgs& args) const {
        auto node = node_at(call, args, "rid");
        if (node && !(*node)->has_text()) {
            return base::Error{rid_text((*node)->rid) + " is " + what_is(**node) + ", which has no text"};
        }
        return node;
    }

    base::Result<NodePtr> node_with_state(const Invocation& call, const CommandArgs& args) const {
        // A bar and a separator are only ever there: they cannot be disabled.
        auto node = node_at(call, args, "rid");
        if (node && !(*node)->has_text()) {
            return base::Error{rid_text((*node)->rid) + " is " + what_is(**node) +
                               ", which cannot be enabled or disabled"};
        }
        return node;
    }

    static bool is_resource_id(const Json& value) {
        return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    }

    // Items to put into `target` (null while it is being made): each an item
    // of this web view that is in no menu yet and does not hold `target`.
    base::Result<std::vector<NodePtr>> items_at(const Invocation& call, const Json& list,
                                                const MenuNode* target) const {
        auto refuse = [&](std::string reason) {
            return base::Error{bridge::invalid_args("items", call.command, reason)};
        };
        if (!list.is_array()) return refuse(bridge::type_mismatch_reason(list, "a sequence of resource ids"));
        std::vector<NodePtr> items;
        for (const Json& element : list) {
            if (!is_resource_id(element)) return refuse(bridge::type_mismatch_reason(element, "a resource id"));
            auto item = ORVANE_TRY(lookup<MenuNode>(call, element.get<std::uint64_t>()));
            const NodePtr& node = item;
            if (node->kind() == MenuKind::menu) {
                return base::Error{rid_text(node->rid) + " is a Menu, which cannot be an item of another menu"};
            }
            if (std::find(items.begin(), items.end(), node) != items.end()) {
                return base::Error{rid_text(node->rid) + " appears twice in items"};
            }
            if (const NodePtr parent = node->parent.lock()) {
                return base::Error{rid_text(node->rid) + " is in " + rid_text(parent->rid) +
                                   " already; remove it there first"};
            }
            if (target != nullptr && node->reaches(target)) {
                return base::Error{rid_text(node->rid) + " holds " + rid_text(target->rid) +
                                   ", so it cannot become one of its items"};
            }
            items.push_back(node);
        }
        return items;
    }

    base::Result<std::optional<menu::ItemIcon>> icon_at(const Invocation& call, const Json& value) const {
        if (value.is_null()) return std::optional<menu::ItemIcon>{};
        if (!is_resource_id(value)) {
            return base::Error{bridge::invalid_args("icon", call.command,
                                                    bridge::type_mismatch_reason(value, "an image resource id"))};
        }
        auto image = ORVANE_TRY(lookup<ImageResource>(call, value.get<std::uint64_t>()));
        const std::shared_ptr<ImageResource>& held = image;
        // The icon shares the image's pixels, which never change.
        return std::optional<menu::ItemIcon>{
            menu::ItemIcon{std::shared_ptr<const std::vector<std::uint8_t>>(held, &held->image().pixels),
                           held->image().width, held->image().height}};
    }

    // The window a command acts on: the one named, or the caller's own.
    static base::Result<std::string> window_at(const Invocation& call, const CommandArgs& args) {
        auto label = ORVANE_TRY(args.optional_string("window"));
        return label.value_or(call.caller.window_label);
    }

    // ---- answers ----

    // {"rid": its number, or null once the page has closed it, "id", "kind"}.
    Json describe(std::string_view webview, const NodePtr& node) const {
        Json rid = nullptr;
        if (auto held = m_resources.get<MenuNode>(webview, node->rid); held && *held == node) rid = node->rid;
        return Json{{"rid", rid}, {"id", node->id()}, {"kind", menu_kind_name(node->kind())}};
    }

    base::Result<Json> added(std::string_view webview, const NodePtr& node) {
        auto rid = ORVANE_TRY(m_resources.add(webview, node));
        node->rid = rid;
        return Json{{"rid", rid}, {"id", node->id()}};
    }

    std::string next_id() { return "menu-" + std::to_string(m_next_id++); }

    // ---- drawing ----

    struct Installed {
        NodePtr menu;
        std::string owner;  // the web view whose resource it is
    };

    MenuItemChosen chosen_for(std::string owner) {
        return [this, owner = std::move(owner)](const NodePtr& item) {
            Json payload{{"id", item->id()}, {"rid", describe(owner, item)["rid"]}};
            if (item->kind() == MenuKind::check_item) payload["checked"] = item->checked;
            m_events.emit_to(EventTarget::webview(owner), k_menu_item_chosen_event, payload);
        };
    }

    // What is drawn follows a change to any menu or item it shows.
    void redraw_holders_of(const MenuNode* changed) {
        if (m_app_menu && m_app_menu->menu->reaches(changed)) {
            (void)m_menus.set_menu_bar("", to_menu_bar(*m_app_menu->menu, chosen_for(m_app_menu->owner)));
        }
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
        CommandArgs args(call.command, call.payload);
        auto kind_text = ORVANE_TRY(args.string("kind"));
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
            auto present = ORVANE_TRY(args.optional_value(option.key));
            if (present && std::find(option.kinds.begin(), option.kinds.end(), *kind) == option.kinds.end()) {
                return base::Error{bridge::invalid_args(
                    option.key, call.command, with_article(kind_text) + " takes no " + std::string(option.key))};
            }
        }

        auto id = ORVANE_TRY(args.optional_string("id"));
        if (id && (id)->empty())
            return base::Error{bridge::invalid_args("id", call.command, "an identifier cannot be empty")};
        auto text = ORVANE_TRY(args.optional_string("text"));
        auto enabled = ORVANE_TRY(args.optional_boolean("enabled"));
        auto checked = ORVANE_TRY(args.optional_boolean("checked"));
        auto accelerator = ORVANE_TRY(args.optional_string("accelerator"));
        std::optional<menu::Shortcut> shortcut;
        if (accelerator) {
            auto parsed = parse_accelerator(*accelerator);
            if (!parsed) return base::Error{bridge::invalid_args("accelerator", call.command, parsed.error())};
            shortcut = *parsed;
        }
        auto icon_value = ORVANE_TRY(args.optional_value("icon"));
        auto icon = ORVANE_TRY(icon_at(call, icon_value.value_or(Json())));
        auto items_value = ORVANE_TRY(args.optional_value("items"));
        std::vector<NodePtr> items;
        if (items_value) {
            auto read = ORVANE_TRY(items_at(call, *items_value, nullptr));
            items = std::move(read);
        }
        std::optional<menu::StandardItem> standard;
        if (*kind == MenuKind::predefined_item) {
            auto item = ORVANE_TRY(args.string("item"));
            standard = standard_item_from_name(item);
            if (!standard) {
                return base::Error{
                    bridge::invalid_args("item", call.command, "unknown predefined item " + in_quotes(item))};
            }
        }

        auto node = std::make_shared<MenuNode>(*kind, id.value_or(next_id()));
        node->enabled = enabled.value_or(true);
        node->checked = checked.value_or(false);
        node->shortcut = shortcut;
        node->icon = std::move(icon);
        if (standard) {
            menu::MenuItem made = menu::make_standard_item(*standard, m_source.app_name);
            if (const menu::StandardEntry* entry = made.standard()) node->standard = *entry;
            if (*standard == menu::StandardItem::about) node->standard.about = m_source.about;
            node->text = node->standard.title;
        }
        if (text) node->text = *text;

        auto answer = added(call.caller.webview_label, node);
        if (!answer) return answer;
        for (const NodePtr& item : items) {
            item->parent = node;
            node->items.push_back(item);
        }
        return answer;
    }

    enum class Where { back, front, at };

    base::Result<Json> add_items(const Invocation& call, Where where) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_menus));
        auto list = ORVANE_TRY(args.value("items"));
        auto items = ORVANE_TRY(items_at(call, list, node.get()));
        std::vector<NodePtr>& held = (node)->items;
        std::size_t position = where == Where::back ? held.size() : 0;
        if (where == Where::at) {
            auto at = ORVANE_TRY(args.unsigned_integer("position"));
            if (at > held.size()) {
                return base::Error{"position " + std::to_string(at) + " is past the end of " + rid_text((node)->rid) +
                                   ", which holds " + std::to_string(held.size()) + " items"};
            }
            position = static_cast<std::size_t>(at);
        }
        for (const NodePtr& item : items) item->parent = node;
        held.insert(held.begin() + static_cast<std::ptrdiff_t>(position), items.begin(), items.end());
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> append(const Invocation& call) { return add_items(call, Where::back); }
    base::Result<Json> prepend(const Invocation& call) { return add_items(call, Where::front); }
    base::Result<Json> insert(const Invocation& call) { return add_items(call, Where::at); }

    base::Result<Json> remove(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_menus));
        auto item = ORVANE_TRY(node_at(call, args, "item"));
        std::vector<NodePtr>& held = (node)->items;
        auto found = std::find(held.begin(), held.end(), item);
        if (found == held.end()) {
            return base::Error{rid_text((item)->rid) + " is not an item of " + rid_text((node)->rid)};
        }
        held.erase(found);
        (item)->parent.reset();
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> remove_at(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_menus));
        auto at = ORVANE_TRY(args.unsigned_integer("position"));
        std::vector<NodePtr>& held = (node)->items;
        if (at >= held.size()) {
            return base::Error{"position " + std::to_string(at) + " is out of range: " + rid_text((node)->rid) +
                               " holds " + std::to_string(held.size()) + " items"};
        }
        const NodePtr removed = held[static_cast<std::size_t>(at)];
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
        removed->parent.reset();
        redraw_holders_of(node.get());
        return describe(call.caller.webview_label, removed);
    }

    base::Result<Json> items(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_menus));
        Json list = Json::array();
        for (const NodePtr& item : (node)->items) list.push_back(describe(call.caller.webview_label, item));
        return list;
    }

    base::Result<Json> get(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_menus));
        auto id = ORVANE_TRY(args.string("id"));
        const NodePtr found = (node)->find(id);
        if (!found) return Json();
        return describe(call.caller.webview_label, found);
    }

    base::Result<Json> popup(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_menus));
        auto window = ORVANE_TRY(window_at(call, args));
        auto at_value = ORVANE_TRY(args.optional_value("at"));
        std::optional<MenuPoint> at;
        if (at_value) {
            const Json& point = *at_value;
            auto refuse = [&](const Json& v) {
                return base::Error{bridge::invalid_args(
                    "at", call.command, bridge::type_mismatch_reason(v, "a map {\"x\": number, \"y\": number}"))};
            };
            if (!point.is_object()) return refuse(point);
            const auto x = point.find("x");
            const auto y = point.find("y");
            if (x == point.end() || y == point.end() || !x->is_number() || !y->is_number()) return refuse(point);
            at = MenuPoint{x->get<double>(), y->get<double>()};
            if (!within_popup_range(at->x) || !within_popup_range(at->y)) {
                return base::Error{bridge::invalid_args("at", call.command, popup_point_out_of_range())};
            }
        }
        ORVANE_TRY(m_menus.popup_menu(window, to_submenu(*node, chosen_for(call.caller.webview_label)), at));
        return Json();
    }

    base::Result<Json> create_default(const Invocation& call) {
        const NodePtr root = nodes_from(default_menu_bar(m_source), [this] { return next_id(); });
        const std::vector<NodePtr> nodes = all_nodes(root);
        // All of it or none of it: a full table takes back what was added.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (auto rid = m_resources.add(call.caller.webview_label, nodes[i]); rid) {
                nodes[i]->rid = *rid;
            } else {
                for (std::size_t j = 0; j < i; ++j) (void)m_resources.close(call.caller.webview_label, nodes[j]->rid);
                return base::Error{rid.error()};
            }
        }
        return Json{{"rid", root->rid}, {"id", root->id()}};
    }

    base::Result<Json> set_as_app_menu(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, {MenuKind::menu}));
        ORVANE_TRY(m_menus.set_menu_bar("", to_menu_bar(*node, chosen_for(call.caller.webview_label))));
        m_app_menu = Installed{node, call.caller.webview_label};
        return Json();
    }

    base::Result<Json> set_as_window_menu(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, {MenuKind::menu}));
        auto window = ORVANE_TRY(window_at(call, args));
        ORVANE_TRY(m_menus.set_menu_bar(window, to_menu_bar(*node, chosen_for(call.caller.webview_label))));
        m_window_menus.insert_or_assign(window, Installed{node, call.caller.webview_label});
        return Json();
    }

    base::Result<Json> text(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_with_text(call, args));
        return Json((node)->text);
    }

    base::Result<Json> set_text(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_with_text(call, args));
        auto text = ORVANE_TRY(args.string("text"));
        (node)->text = std::move(text);
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> is_enabled(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_with_state(call, args));
        return Json((node)->enabled);
    }

    base::Result<Json> set_enabled(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_with_state(call, args));
        auto enabled = ORVANE_TRY(args.boolean("enabled"));
        (node)->enabled = enabled;
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> set_accelerator(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, k_custom_items));
        // Present and null takes the accelerator away; absent is a slip.
        auto value = ORVANE_TRY(args.value("accelerator"));
        std::optional<menu::Shortcut> shortcut;
        if (!value.is_null()) {
            if (!value.is_string()) {
                return base::Error{bridge::invalid_args("accelerator", call.command,
                                                        bridge::type_mismatch_reason(value, "a string or null"))};
            }
            auto parsed = parse_accelerator(value.get<std::string>());
            if (!parsed) return base::Error{bridge::invalid_args("accelerator", call.command, parsed.error())};
            shortcut = *parsed;
        }
        (node)->shortcut = shortcut;
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> is_checked(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, {MenuKind::check_item}));
        return Json((node)->checked);
    }

    base::Result<Json> set_checked(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, {MenuKind::check_item}));
        auto checked = ORVANE_TRY(args.boolean("checked"));
        (node)->checked = checked;
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> set_icon(const Invocation& call) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, {MenuKind::icon_item}));
        auto value = ORVANE_TRY(args.value("icon"));
        auto icon = ORVANE_TRY(icon_at(call, value));
        (node)->icon = std::move(icon);
        redraw_holders_of(node.get());
        return Json();
    }

    base::Result<Json> set_system_menu(const Invocation& call, SystemMenu role) {
        CommandArgs args(call.command, call.payload);
        auto node = ORVANE_TRY(node_of_kind(call, args, {MenuKind::submenu}));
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
    std::uint64_t m_next_id = 1;
    std::optional<Installed> m_app_menu;
    std::map<std::string, Installed, std::less<>> m_window_menus;
};

}  // namespace

std::unique_ptr<bridge::CommandFamily> make_menu_family(MenuSystem& menus, ResourceRegistry& resources,
                                                        EventBus& events, DefaultMenuSource source) {
    return std::make_unique<MenuFamily>(menus, resources, events, std::move(source));
}

}  // namespace shell
