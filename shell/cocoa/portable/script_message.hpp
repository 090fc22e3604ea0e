#pragma once

// The address a page-bridge call from the macOS web view is judged by. WebKit
// names the frame that sent the message, so the caller's address is taken
// from that report, never from what the page's side posted.

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::cocoa {

// The sending frame as WebKit reports it.
struct FrameFacts {
    std::string request_url;      // the frame's current request; empty when it has none
    std::string origin_protocol;  // the frame's security origin; empty when it is opaque
    std::string origin_host;
    std::int64_t origin_port = 0;  // 0 stands for the protocol's default port
};

// The address a call from this frame is judged by. The security origin is
// the document's real origin and decides: the request's address is used when
// its scheme, host and port agree with that origin (it keeps the path for
// address patterns); otherwise the origin itself ("https://host:8443"), and
// "null" for an opaque origin, which is never local.
std::string page_url_of_frame(const FrameFacts& frame);

}  // namespace shell::cocoa
