#pragma once

// Accelerator texts that pages give their menu items, read into the menu
// model's shortcuts: "CmdOrCtrl+Shift+Z", "Alt+F4", "Ctrl+Plus".

#include "base/result.hpp"
#include "menu/shortcut.hpp"

#include <string_view>

namespace shell {

// Keys that type no character travel as the private-use code points AppKit
// gives them, so the macOS backend can use them as key equivalents as they
// stand; other backends map them to their own key names.
namespace menu_keys {
inline constexpr char32_t up = 0xF700;
inline constexpr char32_t down = 0xF701;
inline constexpr char32_t left = 0xF702;
inline constexpr char32_t right = 0xF703;
inline constexpr char32_t f1 = 0xF704;  // F1 to F24 follow one another
inline constexpr int function_key_count = 24;
inline constexpr char32_t insert = 0xF727;
inline constexpr char32_t forward_delete = 0xF728;
inline constexpr char32_t home = 0xF729;
inline constexpr char32_t end = 0xF72B;
inline constexpr char32_t page_up = 0xF72C;
inline constexpr char32_t page_down = 0xF72D;
inline constexpr char32_t backspace = 0x08;
inline constexpr char32_t tab = 0x09;
inline constexpr char32_t enter = 0x0D;
inline constexpr char32_t escape = 0x1B;
inline constexpr char32_t space = 0x20;

constexpr char32_t function_key(int number) { return f1 + static_cast<char32_t>(number - 1); }
constexpr bool is_function_key(char32_t key) { return key >= f1 && key < f1 + function_key_count; }
}  // namespace menu_keys

// Modifiers and one key joined by "+", in any letter case. Modifiers:
// CmdOrCtrl, CommandOrControl, Cmd, Command, Super and Meta are the
// platform's primary modifier (Command on macOS, Ctrl elsewhere); Ctrl or
// Control, Alt or Option, Shift. The key comes last: one character (a letter
// reads as its lower case), or a name: F1-F24, Up, Down, Left, Right, Home,
// End, PageUp, PageDown, Insert, Delete, Backspace, Tab, Enter (Return),
// Escape (Esc), Space, Plus. A key that types a character needs the primary
// modifier, Ctrl or Alt, so that plain typing never turns into a command.
base::Result<menu::Shortcut> parse_accelerator(std::string_view text);

}  // namespace shell
