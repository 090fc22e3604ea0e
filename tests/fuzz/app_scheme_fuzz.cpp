// The app-scheme handler with the app's own content table: any address in,
// one complete response out. The address also names the window, as a page
// that opens a window with it would, so its origin is read as well.

#include "content/resolve.hpp"
#include "content/serve.hpp"
#include "fuzz_check.hpp"
#include "page_content.hpp"
#include "shell/app_origin.hpp"

#include <algorithm>
#include <string>

namespace {

const content::ContentTable& app_table() {
    static const content::ContentTable table(fuzz::generated::page_content);
    return table;
}

std::string_view header(const content::HttpResponse& response, std::string_view name) {
    auto it = std::find_if(response.headers.begin(), response.headers.end(),
                           [&](const content::Header& h) { return h.first == name; });
    FUZZ_REQUIRE(it != response.headers.end());
    return it->second;
}

// "null", or a lower-case scheme, "://", and an authority without a path,
// query, fragment or user information.
void check_origin(const std::string& origin) {
    if (origin == "null") return;
    const std::size_t separator = origin.find("://");
    FUZZ_REQUIRE(separator != std::string::npos && separator > 0);
    FUZZ_REQUIRE(std::none_of(origin.begin(), origin.begin() + static_cast<std::ptrdiff_t>(separator),
                              [](char c) { return c >= 'A' && c <= 'Z'; }));
    FUZZ_REQUIRE(origin.size() > separator + 3);
    FUZZ_REQUIRE(origin.find_first_of("/?#@", separator + 3) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address = fuzz::as_text(data, size);
    const std::string window_origin = content::window_origin_for(address);
    check_origin(window_origin);

    const content::HttpResponse response =
        content::serve_app_request(app_table(), address, shell::app_origin(), window_origin);
    FUZZ_REQUIRE(header(response, "Access-Control-Allow-Origin") == window_origin);

    // The app's table holds its start page, the answer of last resort, so
    // every address is answered with content: a page or the start page.
    FUZZ_REQUIRE(response.status == 200);
    const std::string path = content::request_path(address, shell::app_origin());
    const auto resolved = content::resolve_content(app_table(), path);
    FUZZ_REQUIRE(resolved.ok());
    FUZZ_REQUIRE(response.body == resolved->bytes);
    FUZZ_REQUIRE(header(response, "content-type") == resolved->content_type);
    FUZZ_REQUIRE(!response.body.empty());
    for (const content::Header& h : response.headers) {
        FUZZ_REQUIRE(content::header_value_is_printable(h.first));
    }
    return 0;
}
