/*
 * Builds a window's first address: external addresses stay unchanged, exactly "index.html" becomes
 * the bare app origin, and other addresses are appended behind a slash.
 */
#include "shell/app_origin.hpp"

namespace shell {

std::string first_page_url(std::string_view content_address, bool external) {
    if (external) return std::string(content_address);
    if (content_address == "index.html") return app_origin();
    std::string url = app_origin();
    if (!content_address.starts_with('/')) url.push_back('/');
    url.append(content_address);
    return url;
}

}  // namespace shell
