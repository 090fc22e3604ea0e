#include "content/serve.hpp"

#include "content/resolve.hpp"

#include <exception>

namespace content {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A letter comes first, then letters, digits, "+", "-" or ".", so "1x:" and "a_b:" both fail.
bool is_scheme_char(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) {
        return alpha;
    }
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The port a URL parser drops because it is the scheme's default.
std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    if (scheme == "ftp") return "21";
    return {};
}

// The window origin header is still sent, so the page's script may read the error text.
HttpResponse failure_response(std::string_view window_origin, std::string message) {
    HttpResponse response;
    response.status = 500;
    response.headers.emplace_back("content-type", "text/plain");
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(window_origin));
    response.body.assign(message.begin(), message.end());
    return response;
}

}  // namespace

std::string window_origin_for(std::string_view address) {
    std::string null_origin = "null";

    const std::size_t colon = address.find(':');
    // No colon, or a colon first as in ":x", leaves no scheme.
    if (colon == std::string_view::npos || colon == 0) {
        return null_origin;
    }
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!is_scheme_char(address[i], i == 0)) {
            return null_origin;
        }
        scheme.push_back(ascii_lower(address[i]));
    }
    if (scheme == "data") {
        return null_origin;
    }
    std::string_view rest = address.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return null_origin;  // "about:blank", "mailto:x": no host
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The last "@" splits off user information, so "u@v@h:1" leaves "h:1".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);  // user information is not part of an origin
    }

    std::string_view host;
    std::string_view port;
    // A bracketed literal keeps its brackets: "[::1]:8080" gives host "[::1]" and port "8080".
    // Anything but ":" after "]" gives "null".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return null_origin;
        }
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return null_origin;
            }
            port = after.substr(1);
        }
    } else {
        const std::size_t port_colon = authority.rfind(':');
        host = authority.substr(0, port_colon);
        // A trailing colon, as in "h:", leaves an empty port, which is handled as no port.
        if (port_colon != std::string_view::npos) {
            port = authority.substr(port_colon + 1);
        }
    }
    if (host.empty()) {
        return null_origin;  // "file:///path"
    }

    // Read the port as a number, so "0080" and "80" are one port.
    std::string port_text;
    if (!port.empty()) {
        unsigned long value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') {
                return null_origin;
            }
            value = value * 10 + static_cast<unsigned long>(c - '0');
            // Checked after each digit, so the value never grows past 65535 before the next
            // multiply. "99999" fails on its fifth digit.
            if (value > 65535) {
                return null_origin;
            }
        }
        port_text = std::to_string(value);
        if (port_text == default_port(scheme)) {
            port_text.clear();
        }
    }

    std::string origin = scheme;
    origin += "://";
    for (char c : host) {
        origin.push_back(ascii_lower(c));
    }
    if (!port_text.empty()) {
        origin += ':';
        origin += port_text;
    }
    return origin;
}

HttpResponse serve_app_request(const ContentTable& table, std::string_view request_url, std::string_view app_origin,
                               std::string_view window_origin, std::span<const Header> extra_headers) {
    // Every request gets an answer: a failure while the response is put
    // together (memory, for a huge address) is answered like a failed lookup.
    try {
        // An address outside the app origin yields an empty path, which resolve_content serves as
        // "index.html".
        base::Result<ResolvedContent> resolved = resolve_content(table, request_path(request_url, app_origin));
        if (!resolved) {
            return failure_response(window_origin, resolved.error());
        }
        HttpResponse response;
        response.status = 200;
        response.headers.reserve(extra_headers.size() + 3);
        // The caller's headers come first, then the at most three added here, which matches the
        // reserve.
        response.headers.assign(extra_headers.begin(), extra_headers.end());
        response.headers.emplace_back("Access-Control-Allow-Origin", std::string(window_origin));
        response.headers.emplace_back("content-type", std::string(resolved->content_type));
        if (resolved->policy_header) {
            response.headers.emplace_back("Content-Security-Policy", *resolved->policy_header);
        }
        response.body = std::move(resolved->bytes);
        return response;
    } catch (const std::exception& error) {
        // Building the failure text can throw again; then a bare 500 with no headers or body is
        // returned.
        try {
            return failure_response(window_origin, error.what());
        } catch (const std::exception&) {
            return HttpResponse{500, {}, {}};
        }
    }
}

bool header_value_is_printable(std::string_view value) {
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Only tab and 0x20 to 0x7E pass. CR, LF, DEL and every byte of a non-ASCII UTF-8
        // character fail; an empty value passes.
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) {
            return false;
        }
    }
    return true;
}

}  // namespace content
