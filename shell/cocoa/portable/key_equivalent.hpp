#pragma once

// A menu shortcut as an AppKit menu item takes it: the key equivalent and the
// modifier keys of its mask.

#include "menu/shortcut.hpp"

#include <optional>
#include <string>

namespace shell::cocoa {

struct KeyEquivalent {
    std::string key;  // the key's character, an ASCII letter in lower case; empty for none
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;

    bool operator==(const KeyEquivalent&) const = default;
};

// super becomes Command, shift Shift, alt Option and control Control.
KeyEquivalent key_equivalent(const std::optional<menu::Shortcut>& shortcut);

}  // namespace shell::cocoa
