#pragma once

// The app scheme's answer in the form the macOS URL loading types take it:
// a request address checked for being a URI at all, and one value per
// header name, since a header dictionary has neither order nor repeats.

#include "content/serve.hpp"

#include <string_view>
#include <vector>

namespace shell::cocoa {

// Whether `text` is a URI by the generic syntax: a scheme (a letter, then
// letters, digits, "+", "-" or "."), ":", and then only the characters a URI
// may hold, every "%" followed by two hexadecimal digits. Such a request
// never reaches the content: it is answered 404, without headers or body.
bool is_valid_uri(std::string_view text);

// The header fields of a response: values that are not printable ASCII are
// left out, a "content-length" with the body's length in bytes takes the
// place of any the response carries, and fields whose names are equal
// (ASCII case ignored) are joined with ", " under the first one's name, in
// the order they came.
std::vector<content::Header> response_header_fields(const content::HttpResponse& response);

}  // namespace shell::cocoa
