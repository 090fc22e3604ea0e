#pragma once

// Reading bytes as UTF-8 text: well-formed sequences are kept as they are, and
// each maximal subpart of an ill-formed sequence becomes one U+FFFD, the same
// count a browser's UTF-8 decoder produces.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace content {

bool is_valid_utf8(std::span<const std::uint8_t> bytes);
std::string repaired_utf8(std::string_view bytes);
std::vector<std::uint8_t> repaired_utf8(std::span<const std::uint8_t> bytes);

}  // namespace content
