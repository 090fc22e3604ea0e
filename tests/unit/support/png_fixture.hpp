#pragma once

// Small PNG files built for a test: any colour type, bit depth and
// interlacing, written with libpng from rows given as the file stores them.

#include <cstdint>
#include <vector>

namespace test_support {

struct PngShape {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int bit_depth = 8;
    int colour_type = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    std::vector<std::uint8_t> palette;            // RGB triples
    std::vector<std::uint8_t> transparency;       // the tRNS chunk's body
    std::vector<std::vector<std::uint8_t>> rows;  // packed samples, big-endian for 16 bits
};

std::vector<std::uint8_t> encode_png(const PngShape& shape);

// A width x height RGBA image, every pixel the same colour.
std::vector<std::uint8_t> solid_png(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                                    std::uint8_t b, std::uint8_t a);

}  // namespace test_support
