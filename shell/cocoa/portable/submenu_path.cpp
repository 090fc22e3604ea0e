/*
 * Finds a submenu in a bar by a depth-first walk that records item positions: find_in pushes each
 * submenu's index, tests it with is_wanted, descends into it, and pops the index again when
 * nothing beneath it matched. same_item and same_submenu compare structurally and recurse into
 * nested submenus.
 */
#include "shell/cocoa/portable/submenu_path.hpp"

#include <variant>

namespace shell::cocoa {

namespace {

bool same_submenu(const menu::Submenu& a, const menu::Submenu& b);

bool same_item(const menu::MenuItem& a, const menu::MenuItem& b) {
    // Items holding different alternatives fail here, which is what lets each branch below use b's
    // accessor of the same kind.
    if (a.value.index() != b.value.index()) return false;
    if (const menu::StandardEntry* standard = a.standard()) {
        return standard->kind == b.standard()->kind && standard->title == b.standard()->title;
    }
    if (const menu::CustomEntry* custom = a.custom()) {
        return custom->id == b.custom()->id && custom->text == b.custom()->text;
    }
    if (const menu::Submenu* submenu = a.submenu()) return same_submenu(*submenu, *b.submenu());
    return true;  // separators
}

bool same_submenu(const menu::Submenu& a, const menu::Submenu& b) {
    if (a.title != b.title || a.id != b.id || a.enabled != b.enabled || a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!same_item(a.items[i], b.items[i])) return false;
    }
    return true;
}

// A submenu with an identifier is that submenu whatever its items are now;
// one without is recognised by its items.
bool is_wanted(const menu::Submenu& submenu, const menu::Submenu& wanted) {
    if (wanted.id) return submenu.id == wanted.id;
    return same_submenu(submenu, wanted);
}

bool find_in(const std::vector<menu::MenuItem>& items, const menu::Submenu& wanted, std::vector<std::size_t>& path) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const menu::Submenu* submenu = items[i].submenu();
        if (submenu == nullptr) continue;
        path.push_back(i);
        // A match at this submenu or anywhere beneath it leaves its index on the path; a hit at
        // bar.menus[2].items[0] yields {2, 0}.
        if (is_wanted(*submenu, wanted) || find_in(submenu->items, wanted, path)) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::size_t>> submenu_path(const menu::MenuBar& bar, const menu::Submenu& wanted) {
    std::vector<std::size_t> path;
    if (find_in(bar.menus, wanted, path)) return path;
    return std::nullopt;
}

}  // namespace shell::cocoa
