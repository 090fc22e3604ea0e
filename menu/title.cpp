/*
 * Turns a default title into shown text. strip_mnemonic drops "&" markers byte by byte. fill_name
 * puts in the application name and then trims Unicode white space at both ends, decoding UTF-8 so
 * multi-byte spaces count. Malformed UTF-8 at either edge stops the trimming there instead of
 * failing.
 */
#include "menu/title.hpp"

#include <cstddef>
#include <cstdint>

namespace menu {

namespace {

// The code points of the Unicode White_Space property, listed by value and range.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;  // 0: not a well-formed UTF-8 sequence
};

// Decodes one sequence at pos, which must be below text.size(). It gives length 0 for a bad lead
// byte, a sequence cut off by the end, or a bad continuation byte. For example, C2 A0: lead C2
// gives length 2 and value 2, then (2<<6)|0x20 = 0xA0, a no-break space.
Decoded decode_at(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) return {lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return {};
    }
    if (text.size() - pos < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return {};
        value = (value << 6) | (next & 0x3Fu);
    }
    return {static_cast<char32_t>(value), length};
}

// Bytes of white space at the start of `text`.
std::size_t leading_space(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded d = decode_at(text, pos);
        if (d.length == 0 || !is_white_space(d.code_point)) break;
        pos += d.length;
    }
    return pos;
}

// Bytes of white space at the end of `text`.
std::size_t trailing_space(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Step back over continuation bytes to the start of the last sequence.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        // Decoding within text.substr(0, end) and requiring the length to equal end - start means
        // the sequence must end exactly at end. A stray continuation byte or a cut sequence
        // therefore stops the trimming.
        const Decoded d = decode_at(text.substr(0, end), start);
        if (d.length != end - start || !is_white_space(d.code_point)) break;
        end = start;
    }
    return text.size() - end;
}

}  // namespace

std::string strip_mnemonic(std::string_view title) {
    std::string shown;
    shown.reserve(title.size());
    // One pass over the bytes. A lone "&" is skipped and the next byte kept, and "&&" emits one
    // "&" and skips both. So "Cu&t" gives "Cut", and a trailing "&" adds nothing.
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] != '&') {
            shown.push_back(title[i]);
        } else if (i + 1 < title.size() && title[i + 1] == '&') {
            shown.push_back('&');
            ++i;
        }
    }
    return shown;
}

std::string fill_name(std::string_view title_template, std::string_view app_name) {
    constexpr std::string_view placeholder = "{}";
    std::string filled;
    std::size_t from = 0;
    // Each search resumes in the template after the last placeholder, so a "{}" inside app_name is
    // never replaced. For example, "Quit {}" with the name "A{}" gives "Quit A{}".
    for (std::size_t at = title_template.find(placeholder); at != std::string_view::npos;
         at = title_template.find(placeholder, from)) {
        filled.append(title_template.substr(from, at - from)).append(app_name);
        from = at + placeholder.size();
    }
    filled.append(title_template.substr(from));

    const std::size_t head = leading_space(filled);
    // When all of it is white space, head already covers every byte. tail is kept at 0 so that
    // head + tail cannot exceed the size, and the result is empty.
    const std::size_t tail = head == filled.size() ? 0 : trailing_space(filled);
    return filled.substr(head, filled.size() - head - tail);
}

}  // namespace menu
