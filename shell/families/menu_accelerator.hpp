#pragma once

// Accelerator texts that pages give their menu items, read into the menu
// model's shortcuts: "CmdOrCtrl+Shift+Z", "Alt+F4", "Ctrl+Plus".

#include "base/result.hpp"
#include "menu/shortcut.hpp"

#include <string_view>

namespace shell {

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
