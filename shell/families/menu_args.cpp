/*
 * Turns a menu command's payload into checked values for the menu commands. Node ids are looked up
 * among the calling web view's resources and then checked for kind, text or state, and each
 * mismatch becomes a text naming the command and what was found. items_at checks a whole list
 * against the tree's rules before any item moves, so a caller can link the returned items without
 * more checks. The other readers convert icons, accelerators, window labels and pop-up points, and
 * each refusal is tagged with its argument key.
 */
#include "shell/families/menu_args.hpp"

#include "shell/families/image_resource.hpp"
#include "shell/families/menu_accelerator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {

using bridge::Json;

namespace {

// The backend rounds a pop-up point to an integer and adds the web view's
// place in its window: half the integer range leaves room for that sum, and
// no screen comes near it.
constexpr double k_max_popup_coordinate = 1073741824.0;

// NaN and infinities fail isfinite, and the bound is inclusive, so 1073741824 passes and
// 1073741825 fails.
bool within_popup_range(double value) { return std::isfinite(value) && std::fabs(value) <= k_max_popup_coordinate; }

std::string popup_point_out_of_range() {
    // The bounds in this text must match k_max_popup_coordinate.
    return "invalid value: `x` and `y` must be finite numbers from -1073741824 to 1073741824";
}

// "a Menu or Submenu", "a MenuItem, CheckMenuItem or IconMenuItem".
std::string kinds_text(std::initializer_list<MenuKind> kinds) {
    // Only the first kind takes an article, the last is joined with "or" and the others with
    // commas: {menu, submenu} gives "a Menu" then " or Submenu". One kind gives just "a X", and an
    // empty list gives an empty string.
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
    // A separator is named as such rather than as a plain predefined item, so the page sees why it
    // has no text or state.
    if (node.kind() == MenuKind::predefined_item && node.standard.kind == menu::StandardItem::separator) {
        return "a predefined separator";
    }
    return with_article(menu_kind_name(node.kind()));
}

bool is_resource_id(const Json& value) {
    // Accepts any non-negative integer number and refuses negatives and fractions. Values above
    // the ResourceId range pass here and are refused later by lookup.
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

}  // namespace

std::string rid_text(ResourceId rid) { return "resource id " + std::to_string(rid); }

std::string with_article(std::string_view noun) {
    // Only the first letter decides: "IconMenuItem" gets "an" and "Menu" gets "a".
    const bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

template <typename T>
base::Result<std::shared_ptr<T>> MenuArgs::lookup(std::uint64_t rid) const {
    // An id too large for ResourceId cannot name a resource, so it gets the same "not found" text
    // as an unknown id instead of being cut down by the cast.
    if (rid > std::numeric_limits<ResourceId>::max()) {
        return base::Error{"resource id " + std::to_string(rid) + " not found"};
    }
    // Ids are scoped to the web view that sent the command, so the same number can name different
    // nodes for different pages.
    return m_resources.get<T>(m_call.caller.webview_label, static_cast<ResourceId>(rid));
}

base::Result<MenuNodePtr> MenuArgs::node_at(std::string_view key) const {
    auto rid = ORVANE_TRY(m_args.unsigned_integer(key));
    return lookup<MenuNode>(rid);
}

base::Result<MenuNodePtr> MenuArgs::node_of_kind(std::initializer_list<MenuKind> kinds) const {
    auto node = ORVANE_TRY(node_at("rid"));
    if (std::find(kinds.begin(), kinds.end(), node->kind()) == kinds.end()) {
        // For example, `popup` given a menu item answers "`popup` takes a Menu or Submenu;
        // resource id 7 is a MenuItem".
        return base::Error{"`" + std::string(m_call.command) + "` takes " + kinds_text(kinds) + "; " +
                           rid_text(node->rid) + " is " + what_is(*node)};
    }
    return node;
}

base::Result<MenuNodePtr> MenuArgs::node_with_text() const {
    auto node = ORVANE_TRY(node_at("rid"));
    if (!node->has_text()) return base::Error{rid_text(node->rid) + " is " + what_is(*node) + ", which has no text"};
    return node;
}

base::Result<MenuNodePtr> MenuArgs::node_with_state() const {
    // A bar and a separator are only ever there: they cannot be disabled.
    auto node = ORVANE_TRY(node_at("rid"));
    // The test is has_text, the same one node_with_text uses; only the refusal's wording differs.
    if (!node->has_text()) {
        return base::Error{rid_text(node->rid) + " is " + what_is(*node) + ", which cannot be enabled or disabled"};
    }
    return node;
}

// Nothing is changed here and every element is checked before any is returned, so a refused list
// leaves all menus as they were.
base::Result<std::vector<MenuNodePtr>> MenuArgs::items_at(const Json& list, const MenuNode* target) const {
    auto refuse = [this](std::string reason) {
        return base::Error{bridge::invalid_args("items", m_call.command, reason)};
    };
    if (!list.is_array()) return refuse(bridge::type_mismatch_reason(list, "a sequence of resource ids"));
    std::vector<MenuNodePtr> items;
    for (const Json& element : list) {
        if (!is_resource_id(element)) return refuse(bridge::type_mismatch_reason(element, "a resource id"));
        const MenuNodePtr node = ORVANE_TRY(lookup<MenuNode>(element.get<std::uint64_t>()));
        // A Menu is refused as an item whatever the target, so it can only be a root.
        if (node->kind() == MenuKind::menu) {
            return base::Error{rid_text(node->rid) + " is a Menu, which cannot be an item of another menu"};
        }
        // Comparing shared pointers catches the same node listed twice, as in [4, 4].
        if (std::find(items.begin(), items.end(), node) != items.end()) {
            return base::Error{rid_text(node->rid) + " appears twice in items"};
        }
        // An item whose parent is still alive must be removed first. A parent that has already
        // been freed counts as none.
        if (const MenuNodePtr parent = node->parent.lock()) {
            return base::Error{rid_text(node->rid) + " is in " + rid_text(parent->rid) +
                               " already; remove it there first"};
        }
        // This stops a cycle, such as appending a submenu to one of its own descendants. A null
        // target (during create) cannot be held by anything yet, so the check is skipped.
        if (target != nullptr && node->reaches(target)) {
            return base::Error{rid_text(node->rid) + " holds " + rid_text(target->rid) +
                               ", so it cannot become one of its items"};
        }
        items.push_back(node);
    }
    return items;
}

base::Result<std::optional<menu::ItemIcon>> MenuArgs::icon_at(const Json& value) const {
    // Null means no icon, which lets set_icon clear one.
    if (value.is_null()) return std::optional<menu::ItemIcon>{};
    if (!is_resource_id(value)) {
        return base::Error{
            bridge::invalid_args("icon", m_call.command, bridge::type_mismatch_reason(value, "an image resource id"))};
    }
    // The aliasing shared_ptr points at the pixel vector but owns the whole ImageResource, so the
    // icon stays valid after the registry lets go of the image.
    const std::shared_ptr<ImageResource> held = ORVANE_TRY(lookup<ImageResource>(value.get<std::uint64_t>()));
    // The icon shares the image's pixels, which never change.
    return std::optional<menu::ItemIcon>{
        menu::ItemIcon{std::shared_ptr<const std::vector<std::uint8_t>>(held, &held->image().pixels),
                       held->image().width, held->image().height}};
}

base::Result<menu::Shortcut> MenuArgs::shortcut_at(std::string_view text) const {
    auto parsed = parse_accelerator(text);
    // The parser's reason is wrapped with the "accelerator" key and the command name, and a
    // success is passed on unchanged.
    if (!parsed) return base::Error{bridge::invalid_args("accelerator", m_call.command, parsed.error())};
    return parsed;
}

base::Result<std::string> MenuArgs::window() const {
    auto label = ORVANE_TRY(m_args.optional_string("window"));
    return label.value_or(m_call.caller.window_label);
}

base::Result<std::optional<MenuPoint>> MenuArgs::popup_point() const {
    auto at_value = ORVANE_TRY(m_args.optional_value("at"));
    if (!at_value) return std::optional<MenuPoint>{};
    const Json& point = *at_value;
    auto refuse = [this](const Json& v) {
        return base::Error{bridge::invalid_args(
            "at", m_call.command, bridge::type_mismatch_reason(v, "a map {\"x\": number, \"y\": number}"))};
    };
    if (!point.is_object()) return refuse(point);
    const auto x = point.find("x");
    const auto y = point.find("y");
    // Missing keys and non-number values share one refusal that shows the whole "at" value. Extra
    // keys in the map are ignored.
    if (x == point.end() || y == point.end() || !x->is_number() || !y->is_number()) return refuse(point);
    const MenuPoint at{x->get<double>(), y->get<double>()};
    // Range is checked only after shape, so {"x": 1e10, "y": 0} gets the range message and not a
    // type mismatch.
    if (!within_popup_range(at.x) || !within_popup_range(at.y)) {
        return base::Error{bridge::invalid_args("at", m_call.command, popup_point_out_of_range())};
    }
    return std::optional<MenuPoint>{at};
}

}  // namespace shell
