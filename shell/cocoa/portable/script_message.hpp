#pragma once

// A page-bridge message as the macOS web view delivers it, turned into the
// envelope the router reads. WebKit names the frame that sent the message, so
// the caller's address is taken from that report, never from the envelope's
// own "url" field.

#include "base/result.hpp"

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

// The envelope `page_url "\n" <its message>`: the message text after the
// first line break is kept as it is, the sender's address before it is
// replaced. Refused when the text holds no line break, or when `page_url`
// holds one (an address never does).
base::Result<std::string> envelope_with_page_url(std::string_view envelope, std::string_view page_url);

}  // namespace shell::cocoa
