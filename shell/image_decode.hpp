#pragma once

// Images that pages hand to the shell, as 8-bit RGBA pixels, and the decoding
// of the one file format the shell reads: PNG.

#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace shell {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, top row first
};

// A page cannot make the shell hold a picture of absurd size: at most
// 16384 pixels a side and 4096 * 4096 pixels (64 MiB of RGBA) in all.
inline constexpr std::uint64_t k_max_image_side = 16384;
inline constexpr std::uint64_t k_max_image_pixels = 4096ULL * 4096ULL;

// Whether an image of that size may be held.
base::Result<void> check_image_size(std::uint64_t width, std::uint64_t height);

// Decodes a PNG file of any colour type, bit depth and interlacing: palettes
// and low bit depths are expanded, 16-bit samples scaled to 8 bits, grey
// copied to red, green and blue, and an opaque alpha added when the file has
// none (a tRNS colour becomes transparent). Samples pass through without
// gamma correction. Any other format is refused by name.
base::Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace shell
