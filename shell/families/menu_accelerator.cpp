/*
 * Parses accelerator text such as "CmdOrCtrl+Shift+S" into a menu shortcut. parse_accelerator
 * splits the text on "+". Each part but the last must name a modifier from k_modifiers, and key_of
 * resolves the last part to a named key, a function key, or a single printable character with
 * ASCII letters lowered. A key that types a character must come with CmdOrCtrl, Ctrl or Alt, and
 * names compare without regard to ASCII case.
 */
#include "shell/families/menu_accelerator.hpp"

#include "menu/key_codes.hpp"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace shell {

namespace {

// Only A to Z change; other bytes, including those of multi-byte UTF-8, pass through.
std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

struct NamedModifier {
    std::string_view name;  // lower case
    menu::Modifier modifier;
};

// Several names share a modifier: CmdOrCtrl, Cmd, Super and Meta all set super.
constexpr std::array k_modifiers{
    NamedModifier{"cmdorctrl", menu::Modifier::super}, NamedModifier{"commandorcontrol", menu::Modifier::super},
    NamedModifier{"cmd", menu::Modifier::super},       NamedModifier{"command", menu::Modifier::super},
    NamedModifier{"super", menu::Modifier::super},     NamedModifier{"meta", menu::Modifier::super},
    NamedModifier{"ctrl", menu::Modifier::control},    NamedModifier{"control", menu::Modifier::control},
    NamedModifier{"alt", menu::Modifier::alt},         NamedModifier{"option", menu::Modifier::alt},
    NamedModifier{"shift", menu::Modifier::shift},
};

struct NamedKey {
    std::string_view name;  // lower case
    char32_t key;
};

constexpr std::array k_keys{
    NamedKey{"up", menu::keys::up},
    NamedKey{"down", menu::keys::down},
    NamedKey{"left", menu::keys::left},
    NamedKey{"right", menu::keys::right},
    NamedKey{"home", menu::keys::home},
    NamedKey{"end", menu::keys::end},
    NamedKey{"pageup", menu::keys::page_up},
    NamedKey{"pagedown", menu::keys::page_down},
    NamedKey{"insert", menu::keys::insert},
    NamedKey{"delete", menu::keys::forward_delete},
    NamedKey{"backspace", menu::keys::backspace},
    NamedKey{"tab", menu::keys::tab},
    NamedKey{"enter", menu::keys::enter},
    NamedKey{"return", menu::keys::enter},
    NamedKey{"escape", menu::keys::escape},
    NamedKey{"esc", menu::keys::escape},
    NamedKey{"space", menu::keys::space},
    NamedKey{"plus", U'+'},
};

// One UTF-8 encoded code point making up all of `text`, or 0.
char32_t single_code_point(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte fixes the length, and the text must be exactly that long. "é" is C3 A9, a
    // two-byte lead, giving (0x03 << 6) | 0x29 = 0xE9.
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || text.size() != length) return 0;
    std::uint32_t value = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are no keys.
    constexpr std::array<std::uint32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
    // C1 81 decodes to 0x41, which is below the two-byte minimum 0x80, so it is refused.
    if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return static_cast<char32_t>(value);
}

// The key a part names, or 0.
char32_t key_of(std::string_view part) {
    const std::string lower = lower_ascii(part);
    for (const NamedKey& named : k_keys) {
        if (lower == named.name) return named.key;
    }
    // fN is a function key only when N is all digits with no leading zero, from 1 up to
    // function_key_count. "F12" qualifies; "f0", "f01" and "fx" do not, and they fall through to
    // the single-character check.
    if (lower.size() >= 2 && lower[0] == 'f') {
        int number = 0;
        const auto [end, error] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), number);
        if (error == std::errc() && end == lower.data() + lower.size() && lower[1] != '0' && number >= 1 &&
            number <= menu::keys::function_key_count) {
            return menu::keys::function_key(number);
        }
    }
    const char32_t c = single_code_point(part);
    // Control characters and spaces are named keys or none.
    if (c <= 0x20 || c == 0x7F) return 0;
    // Only ASCII capitals are lowered, so "A" and "a" give the same key while non-ASCII letters
    // keep their case.
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    return c;
}

bool types_a_character(char32_t key) {
    // Space counts as typing, as does any printable key outside 0xF700 to 0xF8FF; keys in that
    // range do not.
    return key == menu::keys::space || (key > 0x20 && key != 0x7F && !(key >= 0xF700 && key <= 0xF8FF));
}

}  // namespace

base::Result<menu::Shortcut> parse_accelerator(std::string_view text) {
    const std::string shown(text);
    if (text.empty()) return base::Error{"an accelerator cannot be empty"};

    // "+" separates, except where the key itself is "+" ("Ctrl++").
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    // Trace of "Ctrl++": the "+" at 4 splits off "Ctrl". The one at 5 is the last character and
    // sits where the next part starts, so it becomes the key. "Ctrl+" instead leaves an empty last
    // part, which is reported as naming no key.
    while (from <= text.size()) {
        std::size_t at = text.find('+', from);
        if (at == from && at + 1 == text.size()) at = std::string_view::npos;  // a trailing "+" key
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            break;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }

    menu::Shortcut shortcut;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string lower = lower_ascii(parts[i]);
        bool known = false;
        // Every table entry is checked, so a repeated modifier such as "Ctrl+Control+X" just sets
        // the same bit again.
        for (const NamedModifier& named : k_modifiers) {
            if (lower == named.name) {
                shortcut.modifiers = shortcut.modifiers | named.modifier;
                known = true;
            }
        }
        if (!known) {
            return base::Error{"accelerator \"" + shown + "\": \"" + std::string(parts[i]) + "\" is no modifier"};
        }
    }
    const std::string_view last = parts.back();
    if (last.empty()) return base::Error{"accelerator \"" + shown + "\" names no key"};
    shortcut.key = key_of(last);
    if (shortcut.key == 0) {
        return base::Error{"accelerator \"" + shown + "\": \"" + std::string(last) + "\" is no key"};
    }
    // A lone "a", a lone "+" or "Shift+A" is refused here, while "Alt+a" passes.
    if (types_a_character(shortcut.key) && !shortcut.modifiers.has(menu::Modifier::super) &&
        !shortcut.modifiers.has(menu::Modifier::control) && !shortcut.modifiers.has(menu::Modifier::alt)) {
        return base::Error{"accelerator \"" + shown + "\" needs CmdOrCtrl, Ctrl or Alt: its key types a character"};
    }
    return shortcut;
}

}  // namespace shell
