#include "bridge/access/origin.hpp"

#include <string>

namespace bridge {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// Printable ASCII only: URL parsers strip or drop control characters and
// blanks, so such a URL might not mean what its bytes say.
bool plain_ascii(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    return true;
}

bool is_local(std::string_view url, std::string_view app_scheme, std::string_view app_host) {
    if (app_scheme.empty() || app_host.empty() || !plain_ascii(url)) return false;
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || !equal_ignoring_ascii_case(url.substr(0, colon), app_scheme)) return false;
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return false;
    rest.remove_prefix(2);
    // The whole authority must be the bare host: user information, a port or
    // a backslash make it differ, and so make the page remote.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return equal_ignoring_ascii_case(authority, app_host);
}

}  // namespace

CommandOrigin origin_of(std::string_view page_url, std::string_view app_scheme, std::string_view app_host) {
    if (is_local(page_url, app_scheme, app_host)) return CommandOrigin::local();
    return CommandOrigin::remote(std::string(page_url));
}

}  // namespace bridge
