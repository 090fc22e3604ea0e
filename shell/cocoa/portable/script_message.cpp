/*
 * Works out two things for a script message: the address a calling frame is judged by, and where
 * the parts of the posted text lie. page_url_of_frame takes the request address apart with
 * origin_of_url and checks it against the security origin, falling back to serialise_origin.
 * posted_parts finds the line breaks through the caller's search function and never copies the
 * text.
 */
#include "shell/cocoa/portable/script_message.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace shell::cocoa {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// Only these four schemes have a default port; any other gets 0, which serialise_origin treats as
// no port to write.
std::int64_t default_port(std::string_view scheme) {
    if (equal_ignoring_ascii_case(scheme, "http") || equal_ignoring_ascii_case(scheme, "ws")) return 80;
    if (equal_ignoring_ascii_case(scheme, "https") || equal_ignoring_ascii_case(scheme, "wss")) return 443;
    return 0;
}

struct UrlOrigin {
    std::string_view scheme;
    std::string_view host;
    std::int64_t port = 0;  // normalised: the scheme's default when none is written
};

// Scheme, host and port of a hierarchical address; nothing for anything a
// plain reading cannot take apart, which then never agrees with an origin.
std::optional<UrlOrigin> origin_of_url(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    UrlOrigin origin;
    origin.scheme = url.substr(0, colon);
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view port_text;
    // A bracketed host keeps its brackets and may be followed only by ":" and a port, so the
    // colons inside it are not read as the port separator.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        origin.host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port_text = after.substr(1);
        }
    } else {
        const std::size_t port_colon = authority.find(':');
        origin.host = authority.substr(0, port_colon);
        if (port_colon != std::string_view::npos) port_text = authority.substr(port_colon + 1);
    }
    origin.port = default_port(origin.scheme);
    if (!port_text.empty()) {
        std::int64_t port = 0;
        const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
        // The whole text must parse to 0..65535: "80x" or "99999" make the address unreadable
        // rather than a different port.
        if (error != std::errc() || end != port_text.data() + port_text.size() || port < 0 || port > 65535) {
            return std::nullopt;
        }
        origin.port = port;
    }
    return origin;
}

std::string serialise_origin(const FrameFacts& frame, std::int64_t port) {
    std::string text = frame.origin_protocol;
    text.append("://").append(frame.origin_host);
    if (port != 0 && port != default_port(frame.origin_protocol)) text.append(":").append(std::to_string(port));
    return text;
}

}  // namespace

std::string page_url_of_frame(const FrameFacts& frame) {
    if (frame.origin_protocol.empty()) return "null";
    const std::int64_t origin_port = frame.origin_port != 0 ? frame.origin_port : default_port(frame.origin_protocol);
    if (auto request = origin_of_url(frame.request_url);
        request && equal_ignoring_ascii_case(request->scheme, frame.origin_protocol) &&
        equal_ignoring_ascii_case(request->host, frame.origin_host) && request->port == origin_port) {
        return frame.request_url;
    }
    return serialise_origin(frame, origin_port);
}

std::optional<std::array<bridge::PostedPart, 3>> posted_parts(std::size_t length,
                                                              const FindLineBreak& find_line_break) {
    using bridge::k_max_header_length;
    using bridge::PostedPart;
    const std::optional<std::size_t> address_end = find_line_break(0, length);
    if (!address_end) return std::nullopt;
    const std::size_t header_start = *address_end + 1;
    const std::size_t rest = length - header_start;
    // With no line break in the window, the header length stays one above the maximum; when the
    // rest is short enough to have held a break, its absence means the text lacks a part.
    std::size_t header = k_max_header_length + 1;
    if (auto header_end = find_line_break(header_start, std::min(length, header_start + k_max_header_length + 1))) {
        header = *header_end - header_start;
    } else if (rest <= k_max_header_length) {
        return std::nullopt;
    }
    // For example, length 20 and breaks at 5 and 10 give header_start 6, rest 14 and parts 5, 4
    // and 14 - 4 - 1 = 9.
    return std::array<PostedPart, 3>{PostedPart{true, *address_end}, PostedPart{true, header},
                                     PostedPart{true, rest > header ? rest - header - 1 : 0}};
}

}  // namespace shell::cocoa
