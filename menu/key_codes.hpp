#pragma once

// The keys of a shortcut that type no character (arrows, function keys,
// Home, Tab...), as the code points a Shortcut carries for them. They are the
// private-use code points AppKit gives these keys, so the macOS backend uses
// them as key equivalents as they stand; the GTK backend maps them to its own
// key names. A key that types a character is that character.

namespace menu::keys {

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

}  // namespace menu::keys
