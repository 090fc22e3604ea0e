// The window icon embedded in the program: the committed 32 x 32 picture, in read-only data.

#include "icons/window_icon.hpp"
#include "tests/unit/icons/png_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using icons_test::decode_rgba_file;

// Directory holding the icon PNG files, taken from the ORVANE_ICONS_DIR macro.
const std::filesystem::path k_icons_dir = ORVANE_ICONS_DIR;

// Channels are ints rather than bytes so that the differences in opaque_near can go negative
// before abs.
struct Pixel {
    int r, g, b, a;
};

Pixel pixel_at(std::span<const std::uint8_t> rgba, std::size_t x, std::size_t y) {
    // The row width is always the icon's, whatever span is passed: with a width of 32, (16, 16)
    // starts at (16 × 32 + 16) × 4 = 2112.
    const std::size_t at = (y * icons::k_window_icon_width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// The pixel must be fully opaque, and each channel may differ by up to tolerance in either
// direction.
bool opaque_near(const Pixel& p, int r, int g, int b, int tolerance) {
    return p.a == 255 && std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

// The permissions of the mapping of this process that holds `address`, e.g. "r--p".
std::string mapping_permissions(const void* address) {
    // Each line of /proc/self/maps begins "start-end perms" with hexadecimal addresses, and the
    // end is exclusive; the function returns an empty string when no mapping holds the address,
    // and the caller's size check reports that.
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        const std::size_t dash = range.find('-');
        const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (target >= start && target < end) {
            return permissions;
        }
    }
    return "";
}

TEST(WindowIcon, EmbedsTheCommittedPictureByteForByte) {
    const std::span<const std::uint8_t> pixels = icons::window_icon_rgba();
    // 32 × 32 pixels × 4 bytes each.
    ASSERT_EQ(pixels.size(), 4096u);
    // Equal pointers show that the span views the array itself.
    EXPECT_EQ(pixels.data(), icons::k_window_icon_rgba) << "the span must view the constant, not a copy";

    const auto decoded = decode_rgba_file(k_icons_dir / "32x32.png");
    ASSERT_TRUE(decoded) << "libpng cannot read icons/32x32.png";
    ASSERT_EQ(decoded->width, icons::k_window_icon_width);
    ASSERT_EQ(decoded->height, icons::k_window_icon_height);
    ASSERT_EQ(decoded->pixels.size(), pixels.size());
    // The expected data is libpng's own decode of the committed file, so an outdated embedded copy
    // and a decoding difference both fail here, reporting the first differing byte and its pixel.
    const auto mismatch = std::mismatch(pixels.begin(), pixels.end(), decoded->pixels.begin());
    EXPECT_EQ(mismatch.first, pixels.end())
        << "first difference at byte " << (mismatch.first - pixels.begin()) << " (pixel "
        << (mismatch.first - pixels.begin()) / 4 << "): the embedded icon is stale or misdecoded";
}

TEST(WindowIcon, LivesInReadOnlyAlignedMemory) {
    const std::uint8_t* pixels = icons::window_icon_rgba().data();
    // The address must be a multiple of 4, matching the alignas(4) that the tool writes.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pixels) % 4, 0u);
    const std::string permissions = mapping_permissions(pixels);
    ASSERT_EQ(permissions.size(), 4u) << "no mapping found for the icon's address";
    EXPECT_EQ(permissions[0], 'r');
    // The second permission letter is 'w' for a writable mapping and '-' otherwise.
    EXPECT_EQ(permissions[1], '-') << "the icon's pixels are in writable memory: " << permissions;
}

// The loader's look: a near-black rounded tile with a violet ring, solid at the top.
TEST(WindowIcon, ShowsTheVioletRingOnTheDarkTile) {
    const std::span<const std::uint8_t> pixels = icons::window_icon_rgba();
    int violet = 0;
    int violet_in_top_half = 0;
    int tile = 0;
    for (std::size_t y = 0; y < icons::k_window_icon_height; ++y) {
        for (std::size_t x = 0; x < icons::k_window_icon_width; ++x) {
            const Pixel p = pixel_at(pixels, x, y);
            // Only fully opaque pixels count, so blended edge pixels with partial alpha add to
            // neither tally.
            if (opaque_near(p, 0xa7, 0x8b, 0xfa, 24)) {
                ++violet;
                // Rows 0 to 15 are the top half of the 32 rows.
                violet_in_top_half += y < icons::k_window_icon_height / 2 ? 1 : 0;
            }
            tile += opaque_near(p, 0x06, 0x07, 0x0d, 12) ? 1 : 0;
        }
    }
    EXPECT_GE(violet, 8) << "too few pixels near #a78bfa for the ring's solid arc";
    // If the rows were stored upside down, the arc would fall in the bottom half and the two
    // counts would differ.
    EXPECT_EQ(violet_in_top_half, violet) << "the solid arc belongs at the top (rows upside down?)";
    EXPECT_GE(tile, 100) << "too few pixels near the tile colour #06070d";

    // Rounded corners stay transparent: a renderer that flattens onto a background breaks this.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
        EXPECT_EQ(pixel_at(pixels, static_cast<std::size_t>(x), static_cast<std::size_t>(y)).a, 0)
            << "corner " << x << "," << y;
    }
    // (16, 16) is the centre of the tile.
    EXPECT_EQ(pixel_at(pixels, 16, 16).a, 255) << "the tile is opaque";
}

}  // namespace
