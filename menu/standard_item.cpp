/*
 * Holds the table of standard items, one row per StandardItem kind, and answers look-ups by
 * indexing it with the kind's value. A compile-time check ties row order to the enumeration, so a
 * new kind needs a row in the matching place.
 */
#include "menu/standard_item.hpp"

#include <array>
#include <cstddef>

namespace menu {

namespace {

// Every standard shortcut includes super, which is Command on macOS. The second overload adds more
// modifiers, as redo adds shift to get Shift-Command-Z.
constexpr Shortcut command(char32_t key) { return {Modifier::super, key}; }
constexpr Shortcut command(Modifiers more, char32_t key) { return {more | Modifier::super, key}; }

// Titles keep their "&" markers and "{}" placeholders for make_standard_item to process. Rows with
// nullopt have no shortcut. The separator, about and services rows have an empty action.
constexpr std::array k_items{
    StandardItemInfo{StandardItem::separator, "", std::nullopt, ""},
    StandardItemInfo{StandardItem::copy, "&Copy", command(U'c'), "copy:"},
    StandardItemInfo{StandardItem::cut, "Cu&t", command(U'x'), "cut:"},
    StandardItemInfo{StandardItem::paste, "&Paste", command(U'v'), "paste:"},
    StandardItemInfo{StandardItem::select_all, "Select &All", command(U'a'), "selectAll:"},
    StandardItemInfo{StandardItem::undo, "Undo", command(U'z'), "undo:"},
    StandardItemInfo{StandardItem::redo, "Redo", command(Modifier::shift, U'z'), "redo:"},
    StandardItemInfo{StandardItem::minimize, "&Minimize", command(U'm'), "performMiniaturize:"},
    StandardItemInfo{StandardItem::maximize, "Zoom", std::nullopt, "performZoom:"},
    StandardItemInfo{StandardItem::full_screen, "Toggle Full Screen", command(Modifier::control, U'f'),
                     "toggleFullScreen:"},
    StandardItemInfo{StandardItem::hide, "Hide {}", command(U'h'), "hide:"},
    StandardItemInfo{StandardItem::hide_others, "Hide Others", command(Modifier::alt, U'h'), "hideOtherApplications:"},
    StandardItemInfo{StandardItem::show_all, "Show All", std::nullopt, "unhideAllApplications:"},
    StandardItemInfo{StandardItem::close_window, "C&lose Window", command(U'w'), "performClose:"},
    StandardItemInfo{StandardItem::quit, "Quit {}", command(U'q'), "terminate:"},
    StandardItemInfo{StandardItem::about, "About {}", std::nullopt, ""},
    StandardItemInfo{StandardItem::services, "Services", std::nullopt, ""},
    StandardItemInfo{StandardItem::bring_all_to_front, "Bring All to Front", std::nullopt, "arrangeInFront:"},
};

// The look-up indexes the table by kind, so the rows must follow the enumeration.
constexpr bool rows_follow_enumeration() {
    // Row i must hold the kind whose value is i, because look-up indexes by that value.
    for (std::size_t i = 0; i < k_items.size(); ++i) {
        if (static_cast<std::size_t>(k_items[i].kind) != i) return false;
    }
    // The last row must also be the last kind, so a kind appended to the enumeration without a row
    // fails to compile.
    return k_items.back().kind == StandardItem::bring_all_to_front;
}
static_assert(rows_follow_enumeration());

}  // namespace

// There is no range check; kind must be a declared enumerator, and the static_assert makes each of
// those a valid index.
const StandardItemInfo& standard_item_info(StandardItem kind) { return k_items[static_cast<std::size_t>(kind)]; }

std::span<const StandardItemInfo> all_standard_items() { return k_items; }

}  // namespace menu
