#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace embed {

// One Brotli stream at quality 11: built once, served many times, so the
// slowest and smallest setting pays.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes);

}  // namespace embed
