#pragma once

// A page-bridge message as the macOS web view delivers it. WebKit names the
// frame that sent the message, so the caller's address is taken from that
// report, never from what the page's side posted.

#include "bridge/routing/bridge_message.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

// Where the first line break lies in [from, to) of the posted text, counted in
// UTF-16 code units; nothing when there is none.
using FindLineBreak = std::function<std::optional<std::size_t>(std::size_t from, std::size_t to)>;

// The parts of a posted call of `length` code units: the page's address, a
// line break, the header, a line break and the payload, found without copying
// any of them. A header with no line break within k_max_header_length counts
// as one longer; nothing when the text does not hold its parts.
std::optional<std::array<bridge::PostedPart, 3>> posted_parts(std::size_t length, const FindLineBreak& find_line_break);

}  // namespace shell::cocoa
