// Accelerator texts that pages give their menu items.

#include "shell/families/menu_accelerator.hpp"

#include "menu/key_codes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using menu::Modifier;
using menu::Modifiers;
using menu::Shortcut;
namespace keys = menu::keys;

// Each text must parse to exactly the expected Shortcut. By these cases, CmdOrCtrl, Cmd, Command,
// Super and Meta all give `Modifier::super`, Option gives alt, and names match whatever their
// case.
TEST(MenuAccelerator, ReadsModifiersAndKeys) {
    struct Case {
        std::string_view text;
        Shortcut expected;
    };
    const Case cases[] = {
        {"CmdOrCtrl+Q", {Modifier::super, U'q'}},
        {"commandorcontrol+shift+z", {Modifier::super | Modifier::shift, U'z'}},
        {"Cmd+Alt+H", {Modifier::super | Modifier::alt, U'h'}},
        {"Super+K", {Modifier::super, U'k'}},
        {"Meta+K", {Modifier::super, U'k'}},
        {"Ctrl+Option+1", {Modifier::control | Modifier::alt, U'1'}},
        {"Control+Command+F", {Modifier::control | Modifier::super, U'f'}},
        // "+" is the key when it ends the text after a separator, or by name.
        {"Ctrl++", {Modifier::control, U'+'}},
        {"Ctrl+Plus", {Modifier::control, U'+'}},
        {"Alt+,", {Modifier::alt, U','}},
        {"Alt+\u00c9", {Modifier::alt, U'\u00c9'}},  // only ASCII letters are folded
        // Keys that type nothing need no modifier.
        {"F11", {Modifiers{}, keys::function_key(11)}},
        {"f24", {Modifiers{}, keys::function_key(24)}},
        {"Shift+F1", {Modifier::shift, keys::f1}},
        {"Escape", {Modifiers{}, keys::escape}},
        {"Esc", {Modifiers{}, keys::escape}},
        {"Ctrl+PageUp", {Modifier::control, keys::page_up}},
        {"Ctrl+Return", {Modifier::control, keys::enter}},
        {"Ctrl+Space", {Modifier::control, keys::space}},
        {"Alt+Delete", {Modifier::alt, keys::forward_delete}},
        {"Alt+Backspace", {Modifier::alt, keys::backspace}},
        {"Alt+Left", {Modifier::alt, keys::left}},
    };
    // Each failure is labelled with its text. `ASSERT_TRUE` stops the case before `*parsed` would
    // read a failed result.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto parsed = shell::parse_accelerator(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(*parsed, c.expected);
    }
}

// Each message quotes the whole text, and when a single part is at fault it quotes that part too.
// The last part is read as the key and every earlier part as a modifier, so "A+Ctrl" fails on "A"
// and "Ctrl+Shift" on "Shift".
TEST(MenuAccelerator, RefusesWithTheReason) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    const Case cases[] = {
        {"", "an accelerator cannot be empty"},
        {"Ctrl+", "accelerator \"Ctrl+\" names no key"},
        {"Ctrl+Shift+", "accelerator \"Ctrl+Shift+\" names no key"},
        {"Hyper+A", "accelerator \"Hyper+A\": \"Hyper\" is no modifier"},
        {"A+Ctrl", "accelerator \"A+Ctrl\": \"A\" is no modifier"},
        {"Ctrl+Shift", "accelerator \"Ctrl+Shift\": \"Shift\" is no key"},
        {"Ctrl+AB", "accelerator \"Ctrl+AB\": \"AB\" is no key"},
        {"Ctrl+F0", "accelerator \"Ctrl+F0\": \"F0\" is no key"},
        {"Ctrl+F25", "accelerator \"Ctrl+F25\": \"F25\" is no key"},
        {"Ctrl+F01", "accelerator \"Ctrl+F01\": \"F01\" is no key"},
        {"Ctrl+\t", "accelerator \"Ctrl+\t\": \"\t\" is no key"},
        {"Ctrl+\xc3", "accelerator \"Ctrl+\xc3\": \"\xc3\" is no key"},
        // A key that types must not be taken from typing.
        {"A", "accelerator \"A\" needs CmdOrCtrl, Ctrl or Alt: its key types a character"},
        {"Shift+A", "accelerator \"Shift+A\" needs CmdOrCtrl, Ctrl or Alt: its key types a character"},
        {"Space", "accelerator \"Space\" needs CmdOrCtrl, Ctrl or Alt: its key types a character"},
        {"+", "accelerator \"+\" needs CmdOrCtrl, Ctrl or Alt: its key types a character"},
    };
    // Function keys run from F1 to F24 with no leading zero. A key that types needs CmdOrCtrl,
    // Ctrl or Alt; Shift alone is not enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto parsed = shell::parse_accelerator(c.text);
        // Each text must fail, and the reason must match exactly.
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), c.error);
    }
}

}  // namespace
