#pragma once

// What the web view tells pages about itself. WKWebView's own user agent
// stops after "(KHTML, like Gecko)": without Safari's "Version/… Safari/…"
// tokens a page may take it for an unknown browser and refuse it.

#include <optional>
#include <string>
#include <string_view>

namespace shell::cocoa {

// Safari's version for the user agent: the installed Safari's short version
// when it is one (one to three dot-separated numbers, 16 bytes at most), or
// else the one that came with `os_major` (macOS 11 to 15 came with Safari 14
// to 18; from macOS 26 the numbers are the same).
std::string safari_version(std::optional<std::string_view> installed_safari, int os_major);

// The application name WebKit appends to its user agent, as Safari's:
// "Version/<version> Safari/605.1.15".
std::string safari_application_name(std::string_view version);

}  // namespace shell::cocoa
