#pragma once

// From an app-scheme address to the content that answers it.

#include "base/result.hpp"
#include "content/content_table.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

struct ResolvedContent {
    std::vector<std::uint8_t> bytes;
    std::string_view content_type;  // static text
    std::optional<std::string> policy_header;
};

// The path of a request: the address cut at its first "?" or "#", less the
// app origin in front. Empty when the address does not begin with the app
// origin (another host on the app scheme, for instance).
std::string request_path(std::string_view url, std::string_view app_origin);

// Resolves a request path to a table entry, falling back from the path itself
// to "<path>.html", "<path>/index.html" and finally "/index.html". Fails with
// "asset not found: <path>" when none of those keys can be served.
base::Result<ResolvedContent> resolve_content(const ContentTable& table, std::string_view path);

}  // namespace content
