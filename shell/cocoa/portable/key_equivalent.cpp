/*
 * Converts an optional menu shortcut into AppKit's key equivalent: the lower-cased key text plus
 * one flag per modifier; no shortcut gives an empty key and no flags.
 */
#include "shell/cocoa/portable/key_equivalent.hpp"

namespace shell::cocoa {

KeyEquivalent key_equivalent(const std::optional<menu::Shortcut>& shortcut) {
    KeyEquivalent equivalent;
    if (!shortcut) return equivalent;
    // An upper-case key equivalent would ask AppKit for Shift as well.
    menu::Shortcut lowered = *shortcut;
    // Only ASCII A to Z are lowered; Shift is still read from the original shortcut's modifiers.
    if (lowered.key >= U'A' && lowered.key <= U'Z') lowered.key = lowered.key - U'A' + U'a';
    equivalent.key = lowered.key_text();
    equivalent.command = shortcut->modifiers.has(menu::Modifier::super);
    equivalent.shift = shortcut->modifiers.has(menu::Modifier::shift);
    equivalent.option = shortcut->modifiers.has(menu::Modifier::alt);
    equivalent.control = shortcut->modifiers.has(menu::Modifier::control);
    return equivalent;
}

}  // namespace shell::cocoa
