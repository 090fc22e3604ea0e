#pragma once

// A keyboard shortcut as plain data: a set of modifiers and one key. Both
// backends draw from it: each maps the modifiers to its own (on macOS super
// is Command, alt is Option), and a key that types no character is one of
// the code points in menu/key_codes.hpp.

#include <cstdint>
#include <string>

namespace menu {

enum class Modifier : std::uint8_t {
    super = 1u << 0,
    shift = 1u << 1,
    alt = 1u << 2,
    control = 1u << 3,
};

class Modifiers {
public:
    constexpr Modifiers() = default;
    constexpr Modifiers(Modifier modifier) : m_bits(static_cast<std::uint8_t>(modifier)) {}

    constexpr bool has(Modifier modifier) const { return (m_bits & static_cast<std::uint8_t>(modifier)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr std::uint8_t bits() const { return m_bits; }

    friend constexpr Modifiers operator|(Modifiers a, Modifiers b) {
        Modifiers both;
        both.m_bits = static_cast<std::uint8_t>(a.m_bits | b.m_bits);
        return both;
    }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;

private:
    std::uint8_t m_bits = 0;
};

constexpr Modifiers operator|(Modifier a, Modifier b) { return Modifiers(a) | Modifiers(b); }

// A character as UTF-8 text.
std::string utf8_of(char32_t c);

struct Shortcut {
    Modifiers modifiers;
    // The key as the lower-case character it types ('z', not 'Z'): shift is
    // a modifier of its own, never folded into the key.
    char32_t key = 0;

    // The key as UTF-8 text, e.g. "z" (what a key equivalent is made of).
    std::string key_text() const;
    // Accelerator notation, modifiers in the order super, shift, alt,
    // control: "<Super><Shift>z". Backends translate the modifier words.
    std::string to_accelerator_text() const;
    // Words as a macOS menu names them, modifiers in the order Control,
    // Option, Shift, Command and the key upper-cased: "Shift-Command-Z".
    std::string to_display_text() const;

    friend constexpr bool operator==(const Shortcut&, const Shortcut&) = default;
};

}  // namespace menu
