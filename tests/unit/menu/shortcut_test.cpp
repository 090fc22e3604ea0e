/*
 * Tests the menu shortcut type, which holds a set of modifiers and one key code point. The type
 * renders the shortcut as readable display text and as accelerator text, and gives the key alone
 * as UTF-8. Each rendering lists the modifiers in its own fixed order, whatever order they were
 * combined in. The display form upper-cases ASCII letters, and the accelerator form keeps the key
 * unchanged.
 */
#include "menu/shortcut.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using menu::Modifier;
using menu::Modifiers;
using menu::Shortcut;

// Example: shift|super with 'z' gives "Shift-Command-Z" for display but "<Super><Shift>z" as
// accelerator. Display order is Control, Option, Shift, Command; accelerator order is Super,
// Shift, Alt, Control.
TEST(Shortcut, RendersDisplayAndAcceleratorTexts) {
    struct Case {
        Shortcut shortcut;
        std::string_view display;
        std::string_view accelerator;
    };
    // The row with all four modifiers combines them in a mixed order, so it proves the output
    // order does not depend on how the set was built.
    const Case cases[] = {
        {{Modifier::super, U'c'}, "Command-C", "<Super>c"},
        {{Modifier::shift | Modifier::super, U'z'}, "Shift-Command-Z", "<Super><Shift>z"},
        {{Modifier::control | Modifier::super, U'f'}, "Control-Command-F", "<Super><Control>f"},
        {{Modifier::alt | Modifier::super, U'h'}, "Option-Command-H", "<Super><Alt>h"},
        {{Modifier::super | Modifier::shift | Modifier::alt | Modifier::control, U'k'},
         "Control-Option-Shift-Command-K",
         "<Super><Shift><Alt><Control>k"},
        {{Modifiers{}, U'q'}, "Q", "q"},
        // Keys beyond ASCII come out as UTF-8 and keep their case.
        {{Modifier::super, U'\u00E9'}, "Command-\u00E9", "<Super>\u00E9"},
        {{Modifier::alt, U'\u20AC'}, "Option-\u20AC", "<Alt>\u20AC"},
        {{Modifier::super, U'\U0001F600'}, "Command-\U0001F600", "<Super>\U0001F600"},
        {{Modifier::super, U'1'}, "Command-1", "<Super>1"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the expected display text, so a bad row can be found among the
        // cases.
        SCOPED_TRACE(c.display);
        EXPECT_EQ(c.shortcut.to_display_text(), c.display);
        EXPECT_EQ(c.shortcut.to_accelerator_text(), c.accelerator);
    }
}

// The key is encoded to UTF-8 from its code point, one byte for ASCII and up to four for a key
// outside the basic plane.
TEST(Shortcut, KeyTextIsTheKeyAsUtf8) {
    EXPECT_EQ((Shortcut{Modifier::super, U'w'}.key_text()), "w");
    EXPECT_EQ((Shortcut{Modifier::super, U'\u00DF'}.key_text()), "\xC3\x9F");
    EXPECT_EQ((Shortcut{Modifier::super, U'\u20AC'}.key_text()), "\xE2\x82\xAC");
    EXPECT_EQ((Shortcut{Modifier::super, U'\U0001F600'}.key_text()), "\xF0\x9F\x98\x80");
}

// Modifiers acts as a flag set: a default one is empty, and adding a flag it already has changes
// nothing.
TEST(Modifiers, CombineAsASet) {
    const Modifiers none;
    EXPECT_TRUE(none.empty());

    const Modifiers redo = Modifier::shift | Modifier::super;
    EXPECT_TRUE(redo.has(Modifier::shift));
    EXPECT_TRUE(redo.has(Modifier::super));
    EXPECT_FALSE(redo.has(Modifier::alt));
    EXPECT_FALSE(redo.has(Modifier::control));
    EXPECT_EQ(redo | Modifier::shift, redo);
    // Equality compares the whole set, so dropping shift makes it a different value.
    EXPECT_NE(redo, Modifiers{Modifier::super});
}

}  // namespace
