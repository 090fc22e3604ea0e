#pragma once

// Decoding a PNG file of any colour type and bit depth into 8-bit RGBA.

#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace icon_pixels {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, row by row, top row first
};

// Palettes and low bit depths are expanded, 16-bit samples reduced to their high byte, grey
// copied to all three colours, and an opaque alpha added when the file has none (a tRNS
// colour becomes transparent). Sample values are passed through without gamma correction.
base::Result<RgbaImage> decode_png_rgba(const std::string& path);

}  // namespace icon_pixels
