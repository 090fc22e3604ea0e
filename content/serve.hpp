#pragma once

// The app-scheme handler: one request address in, one complete response out.
// The web view backends only translate this to and from their own types.

#include "content/content_table.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

using Header = std::pair<std::string, std::string>;

struct HttpResponse {
    int status = 0;
    std::vector<Header> headers;  // in the order they are to be sent
    std::vector<std::uint8_t> body;
};

// The origin of the address a web view was created with: scheme "://" host,
// plus ":" port when the address names a port other than its scheme's
// default. "null" for an address without a host and for data: addresses.
std::string window_origin_for(std::string_view address);

// Answers every request on the app scheme, whatever its method; request
// headers and body play no part. Success: 200 with the extra headers, then
// "Access-Control-Allow-Origin" and "content-type". Any failure: 500,
// "content-type" "text/plain" and "Access-Control-Allow-Origin", the failure's
// text as body.
HttpResponse serve_app_request(const ContentTable& table, std::string_view request_url, std::string_view app_origin,
                               std::string_view window_origin, std::span<const Header> extra_headers = {});

// Whether a header value may be handed to the network layer as it is:
// printable ASCII, tab allowed.
bool header_value_is_printable(std::string_view value);

}  // namespace content
