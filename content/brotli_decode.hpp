#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace content {

// Decompresses exactly one whole Brotli stream. Absent when the data are
// corrupt, end before the stream does, or carry bytes after its end.
std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream);

}  // namespace content
