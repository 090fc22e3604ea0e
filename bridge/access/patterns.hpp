#pragma once

// The pattern languages of grants.
//
// Label patterns (window and webview labels): `*` matches any run of
// characters, the empty run included; every other character matches only
// itself, case-sensitively. A pattern without `*` therefore matches only the
// identical label: "main" matches "main", never "Main" or "main2".
//
// URL patterns (remote grants): the pattern and the page URL are each split
// into an origin part (scheme, "://" and authority, up to the first "/", "?"
// or "#") and the rest. Origin parts are compared after ASCII lower-casing,
// and there `*` never crosses "/", "\", "?", "#" or "@", so
// "https://*.example.com/*" cannot be satisfied by a host of another site.
// In the rest `*` matches anything. The whole URL must match. A pattern or a
// URL without "://" (data:, blob:, about: ...) never matches.

#include <string_view>

namespace bridge {

bool label_pattern_matches(std::string_view pattern, std::string_view label);
bool url_pattern_matches(std::string_view pattern, std::string_view url);

}  // namespace bridge
