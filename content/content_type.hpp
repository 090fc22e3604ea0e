#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace content {

// The content type of served bytes. A path ending in ".svg" is typed by its
// extension; anything else is sniffed first, and only bytes that match no
// signature (or look like plain text) are typed by the path's extension.
// The result is a static text.
std::string_view content_type_for(std::span<const std::uint8_t> content, std::string_view path);

// The two halves of that decision, for callers that need only one.
std::string_view sniffed_content_type(std::span<const std::uint8_t> content);  // "" when nothing matches
std::string_view content_type_by_extension(std::string_view path);

}  // namespace content
