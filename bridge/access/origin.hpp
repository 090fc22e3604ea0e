#pragma once

#include "bridge/access/capability_set.hpp"

#include <string_view>

namespace bridge {

// Local when the page's URL is on the app scheme and the app host, with
// nothing else in its authority; remote (carrying the URL) otherwise.
//
// The scheme compares case-insensitively, as URL schemes do, and the host
// after ASCII lower-casing. The test is conservative: anything a browser
// might read differently counts as remote, so a URL with user information
// ("orvane://localhost@evil/"), a port, a backslash in its authority, a host
// that merely starts with the app host, no "//" after the scheme, or any
// control character, space or non-ASCII byte is remote. So are data:, about:
// and blob: URLs: a blob URL's origin is that of its inner URL, but the
// bridge treats any scheme but the exact app scheme as remote, since the
// application never runs its own pages from blobs.
CommandOrigin origin_of(std::string_view page_url, std::string_view app_scheme, std::string_view app_host);

}  // namespace bridge
