#pragma once

// The app scheme: the private scheme under which the shell serves the
// application's own content. Its name lives here and nowhere else.

#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view k_app_scheme = "app";
inline constexpr std::string_view k_app_host = "localhost";

// "app://localhost": no port, no path.
inline std::string app_origin() {
    std::string origin(k_app_scheme);
    origin.append("://").append(k_app_host);
    return origin;
}

// The address a window's web view loads first for its content address:
// exactly "index.html" is the app origin itself, any other relative address
// is joined onto it, an absolute address is used as it stands.
std::string first_page_url(std::string_view content_address, bool external);

}  // namespace shell
