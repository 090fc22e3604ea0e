/*
 * Encodes a shortcut's key as UTF-8 and writes the shortcut in accelerator and macOS display
 * notation. All three public functions share one encoder.
 */
#include "menu/shortcut.hpp"

namespace menu {

namespace {

// Picks 1 to 4 bytes by the value's size. For example, keys::up, 0xF700, is below 0x10000, so it
// gives three bytes: 0xE0|0xF = EF, 0x80|0x1C = 9C and 0x80|0 = 80.
void append_utf8(std::string& out, char32_t c) {
    const auto v = static_cast<std::uint32_t>(c);
    auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
    if (v < 0x80) {
        byte(v);
    } else if (v < 0x800) {
        byte(0xC0 | (v >> 6));
        byte(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        byte(0xE0 | (v >> 12));
        byte(0x80 | ((v >> 6) & 0x3F));
        byte(0x80 | (v & 0x3F));
    } else {
        byte(0xF0 | (v >> 18));
        byte(0x80 | ((v >> 12) & 0x3F));
        byte(0x80 | ((v >> 6) & 0x3F));
        byte(0x80 | (v & 0x3F));
    }
}

}  // namespace

std::string utf8_of(char32_t c) {
    std::string text;
    append_utf8(text, c);
    return text;
}

std::string Shortcut::key_text() const {
    std::string text;
    append_utf8(text, key);
    return text;
}

std::string Shortcut::to_accelerator_text() const {
    std::string text;
    if (modifiers.has(Modifier::super)) text += "<Super>";
    if (modifiers.has(Modifier::shift)) text += "<Shift>";
    if (modifiers.has(Modifier::alt)) text += "<Alt>";
    if (modifiers.has(Modifier::control)) text += "<Control>";
    append_utf8(text, key);
    return text;
}

std::string Shortcut::to_display_text() const {
    std::string text;
    if (modifiers.has(Modifier::control)) text += "Control-";
    if (modifiers.has(Modifier::alt)) text += "Option-";
    if (modifiers.has(Modifier::shift)) text += "Shift-";
    if (modifiers.has(Modifier::super)) text += "Command-";
    // Only ASCII a to z are upper-cased, by offset: 'z' (0x7A) becomes 'Z' (0x5A). Other keys pass
    // through unchanged, so shift, super and 'z' show as "Shift-Command-Z".
    append_utf8(text, key >= U'a' && key <= U'z' ? key - U'a' + U'A' : key);
    return text;
}

}  // namespace menu
