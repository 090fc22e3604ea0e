#include "shell/cocoa/portable/browser_identity.hpp"

namespace shell::cocoa {

namespace {

// "17", "17.4", "17.4.1": numbers of at most 4 digits, no empty part.
bool is_safari_version(std::string_view text) {
    if (text.empty() || text.size() > 16) return false;
    int parts = 1;
    std::size_t digits = 0;
    for (char c : text) {
        if (c == '.') {
            if (digits == 0 || ++parts > 3) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 4) return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

}  // namespace

std::string safari_version(std::optional<std::string_view> installed_safari, int os_major) {
    if (installed_safari && is_safari_version(*installed_safari)) return std::string(*installed_safari);
    // The oldest supported macOS stands in for a version the system did not give.
    if (os_major < 11) os_major = 11;
    const int safari_major = os_major <= 15 ? os_major + 3 : os_major;
    return std::to_string(safari_major) + ".0";
}

std::string safari_application_name(std::string_view version) {
    // WebKit's own version has been frozen at 605.1.15 in Safari's user agent.
    return "Version/" + std::string(version) + " Safari/605.1.15";
}

}  // namespace shell::cocoa
