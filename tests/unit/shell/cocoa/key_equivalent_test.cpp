/*
 * Checks how menu shortcuts become key equivalents: a key string plus four flags that, by these
 * cases, stand for super, shift, alt and control in that order.
 */
#include "shell/cocoa/portable/key_equivalent.hpp"

#include "menu/default_menu_bar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using shell::cocoa::KeyEquivalent;

// Depth-first search through nested submenus for the first standard entry with this title, or null
// if there is none.
const menu::StandardEntry* find_entry(const std::vector<menu::MenuItem>& items, std::string_view title) {
    for (const menu::MenuItem& item : items) {
        if (item.standard() != nullptr && item.standard()->title == title) return item.standard();
        if (item.submenu() != nullptr) {
            if (const menu::StandardEntry* found = find_entry(item.submenu()->items, title)) return found;
        }
    }
    return nullptr;
}

TEST(KeyEquivalent, EachModifierHasItsOwnKey) {
    using menu::Modifier;
    struct Case {
        menu::Modifiers modifiers;
        KeyEquivalent expected;
    };
    // Each single modifier sets its own flag only, and no modifiers set none.
    for (const Case& c : {Case{Modifier::super, {"k", true, false, false, false}},
                          Case{Modifier::shift, {"k", false, true, false, false}},
                          Case{Modifier::alt, {"k", false, false, true, false}},
                          Case{Modifier::control, {"k", false, false, false, true}},
                          Case{menu::Modifiers(), {"k", false, false, false, false}}}) {
        EXPECT_EQ(shell::cocoa::key_equivalent(menu::Shortcut{c.modifiers, U'k'}), c.expected)
            << int{c.modifiers.bits()};
    }
}

TEST(KeyEquivalent, TheDefaultBarsShortcuts) {
    const menu::MenuBar bar =
        menu::build_default_menu_bar("Orvane", "Orvane", menu::make_about_info("Orvane", "1.0.0", {}, {}));
    struct Case {
        std::string_view title;
        KeyEquivalent expected;
    };
    // Redo differs from Undo only by the shift flag over z. Entries without a shortcut, such as
    // Zoom and About, give a value-initialised KeyEquivalent.
    for (const Case& c :
         {Case{"Redo", {"z", true, true, false, false}}, Case{"Undo", {"z", true, false, false, false}},
          Case{"Hide Others", {"h", true, false, true, false}},
          Case{"Toggle Full Screen", {"f", true, false, false, true}},
          Case{"Close Window", {"w", true, false, false, false}}, Case{"Quit Orvane", {"q", true, false, false, false}},
          Case{"Zoom", {}}, Case{"About Orvane", {}}}) {
        const menu::StandardEntry* entry = find_entry(bar.menus, c.title);
        // A title missing from the default bar stops the test here, named by its title.
        ASSERT_NE(entry, nullptr) << c.title;
        EXPECT_EQ(shell::cocoa::key_equivalent(entry->shortcut), c.expected) << c.title;
    }
}

TEST(KeyEquivalent, AnUpperCaseKeyIsLoweredSoThatItImpliesNoShift) {
    // An upper-case Q becomes q with no shift flag, so the equivalent does not claim a shift that
    // the shortcut lacks.
    EXPECT_EQ(shell::cocoa::key_equivalent(menu::Shortcut{menu::Modifier::super, U'Q'}),
              (KeyEquivalent{"q", true, false, false, false}));
    // Keys that are not ASCII letters stay as they are.
    EXPECT_EQ(shell::cocoa::key_equivalent(menu::Shortcut{menu::Modifier::super, U'\u00c9'}).key, "\u00c9");
    EXPECT_EQ(shell::cocoa::key_equivalent(menu::Shortcut{menu::Modifier::super, U'='}).key, "=");
}

}  // namespace
