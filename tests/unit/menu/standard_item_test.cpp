/*
 * Checks the fixed table of standard menu items, which gives each kind a raw title, an optional
 * shortcut and an action name. Titles keep their "&" mnemonic markers and "{}" name placeholders
 * here; stripping and filling happen elsewhere. A second test walks the whole table to check the
 * shape of every shortcut key.
 */
#include "menu/standard_item.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using menu::StandardItem;

// Turns a missing shortcut into an empty string, so rows can write "" for items that have no key
// equivalent.
std::string shortcut_words(const menu::StandardItemInfo& info) {
    return info.shortcut ? info.shortcut->to_display_text() : std::string();
}

// Compares each kind's entry field by field against a row, including the raw title as stored.
TEST(StandardItem, EachKindHasItsDefaultTitleShortcutAndAction) {
    struct Row {
        StandardItem kind;
        std::string_view title;     // before stripping and filling
        std::string_view shortcut;  // "" for none
        std::string_view action;    // "" for none
    };
    // Kinds such as about and services have neither shortcut nor action here.
    const Row rows[] = {
        {StandardItem::separator, "", "", ""},
        {StandardItem::copy, "&Copy", "Command-C", "copy:"},
        {StandardItem::cut, "Cu&t", "Command-X", "cut:"},
        {StandardItem::paste, "&Paste", "Command-V", "paste:"},
        {StandardItem::select_all, "Select &All", "Command-A", "selectAll:"},
        {StandardItem::undo, "Undo", "Command-Z", "undo:"},
        {StandardItem::redo, "Redo", "Shift-Command-Z", "redo:"},
        {StandardItem::minimize, "&Minimize", "Command-M", "performMiniaturize:"},
        {StandardItem::maximize, "Zoom", "", "performZoom:"},
        {StandardItem::full_screen, "Toggle Full Screen", "Control-Command-F", "toggleFullScreen:"},
        {StandardItem::hide, "Hide {}", "Command-H", "hide:"},
        {StandardItem::hide_others, "Hide Others", "Option-Command-H", "hideOtherApplications:"},
        {StandardItem::show_all, "Show All", "", "unhideAllApplications:"},
        {StandardItem::close_window, "C&lose Window", "Command-W", "performClose:"},
        {StandardItem::quit, "Quit {}", "Command-Q", "terminate:"},
        {StandardItem::about, "About {}", "", ""},
        {StandardItem::services, "Services", "", ""},
        {StandardItem::bring_all_to_front, "Bring All to Front", "", "arrangeInFront:"},
    };
    // Every kind has a row here, so a kind added later needs its data checked.
    ASSERT_EQ(std::size(rows), menu::all_standard_items().size());

    for (const Row& row : rows) {
        // The lookup returns an entry whose own kind field must match the key it was found by,
        // which catches entries stored out of order.
        const menu::StandardItemInfo& info = menu::standard_item_info(row.kind);
        // The separator's title is empty, so it gets a fixed label for failure messages.
        SCOPED_TRACE(row.title.empty() ? std::string_view("separator") : row.title);
        EXPECT_EQ(info.kind, row.kind);
        EXPECT_EQ(info.default_title, row.title);
        EXPECT_EQ(shortcut_words(info), row.shortcut);
        EXPECT_EQ(info.action, row.action);
    }
}

TEST(StandardItem, ShortcutKeysAreLowerCaseLetters) {
    // Key equivalents are the lower-case letter; an upper-case one would
    // silently add Shift on macOS.
    for (const menu::StandardItemInfo& info : menu::all_standard_items()) {
        // Items without a shortcut are skipped; the rest must use a lower-case ASCII letter and
        // include Command.
        if (!info.shortcut) continue;
        SCOPED_TRACE(info.default_title);
        EXPECT_GE(info.shortcut->key, U'a');
        EXPECT_LE(info.shortcut->key, U'z');
        EXPECT_TRUE(info.shortcut->modifiers.has(menu::Modifier::super));
    }
}

}  // namespace
