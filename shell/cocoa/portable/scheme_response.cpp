/*
 * Checks URIs for a custom scheme handler and prepares a response's header fields. is_valid_uri
 * checks the scheme, then checks each later character against the generic syntax's set, allowing
 * percent escapes; response_header_fields merges repeated names case-insensitively through
 * add_field and same_name and sets content-length from the body.
 */
#include "shell/cocoa/portable/scheme_response.hpp"

#include <string>

namespace shell::cocoa {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Unreserved and reserved characters of the generic syntax.
bool is_uri_char(char c) {
    if (is_alpha(c) || is_digit(c)) return true;
    static constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=";
    return others.find(c) != std::string_view::npos;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

void add_field(std::vector<content::Header>& fields, const std::string& name, const std::string& value) {
    for (content::Header& field : fields) {
        if (same_name(field.first, name)) {
            // A repeated field is folded into the first with ", "; e.g. two Vary fields "a" and
            // "b" become one "a, b" under the first name's spelling.
            field.second.append(", ").append(value);
            return;
        }
    }
    fields.emplace_back(name, value);
}

}  // namespace

bool is_valid_uri(std::string_view text) {
    const std::size_t colon = text.find(':');
    // The scheme must be non-empty and start with a letter; e.g. "1x:y" and ":y" fail.
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(text.front())) return false;
    for (char c : text.substr(0, colon)) {
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // A '%' needs two hex digits after it: "a:%2F" passes, "a:%2" and "a:%G0" fail.
            if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
            i += 2;
        } else if (!is_uri_char(c)) {
            return false;
        }
    }
    return true;
}

std::vector<content::Header> response_header_fields(const content::HttpResponse& response) {
    std::vector<content::Header> fields;
    for (const auto& [name, value] : response.headers) {
        // A given content-length is dropped, and fields with unprintable values are skipped.
        if (same_name(name, "content-length") || !content::header_value_is_printable(value)) continue;
        add_field(fields, name, value);
    }
    // The length comes from the body itself, so it cannot disagree with it.
    fields.emplace_back("content-length", std::to_string(response.body.size()));
    return fields;
}

}  // namespace shell::cocoa
