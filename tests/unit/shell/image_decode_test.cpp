// PNG decoding into 8-bit RGBA: each colour type and bit depth comes out as
// the pixels the file holds, and whatever is not a whole PNG is refused.

#include "shell/image_decode.hpp"

#include "tests/unit/support/png_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using test_support::encode_png;
using test_support::PngShape;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

struct DecodeCase {
    std::string name;
    PngShape shape;
    Bytes expected;  // RGBA, top row first
};

// Shapes built here carry no palette or transparency until the helpers below add them; type is the
// PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA), and each row holds packed
// samples, so four one-bit grey pixels share one byte.
PngShape png_shape(std::uint32_t width, std::uint32_t height, int depth, int type, std::vector<Bytes> rows) {
    PngShape s;
    s.width = width;
    s.height = height;
    s.bit_depth = depth;
    s.colour_type = type;
    s.rows = std::move(rows);
    return s;
}

// Palette entries are RGB triples, and transparency gives one alpha per index; indexes past its
// end stay opaque, as index 2 does in palette8_with_transparency.
PngShape with_palette(PngShape s, Bytes palette, Bytes transparency) {
    s.palette = std::move(palette);
    s.transparency = std::move(transparency);
    return s;
}

// For grey and RGB the transparency bytes are 16-bit samples naming the one colour made fully
// transparent, so {0, 4, 0, 5, 0, 6} marks only the pixel 4, 5, 6.
PngShape with_transparency(PngShape s, Bytes transparency) {
    s.transparency = std::move(transparency);
    return s;
}

// An interlaced file stores its pixels in passes, yet the expected output is the same row-major
// order as a plain file.
PngShape interlaced(PngShape s) {
    s.interlaced = true;
    return s;
}

// Low depths stretch to the full 0–255 range, so two-bit 1 gives 85 and one-bit 1 gives 255; for
// 16 bits, 0x12FF is 4863, and 4863 × 255 / 65535 ≈ 18.9 rounds to 19.
std::vector<DecodeCase> decode_cases() {
    return {
        {"rgba8", png_shape(2, 1, 8, 6, {{10, 20, 30, 40, 250, 251, 252, 253}}), {10, 20, 30, 40, 250, 251, 252, 253}},
        {"rgb8_gets_opaque_alpha", png_shape(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"grey8_fills_all_three_colours", png_shape(2, 1, 8, 0, {{0, 200}}), {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey_alpha8", png_shape(2, 1, 8, 4, {{7, 8, 9, 10}}), {7, 7, 7, 8, 9, 9, 9, 10}},
        {"grey1_expands_to_full_range",
         png_shape(4, 1, 1, 0, {{0b1010'0000}}),
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey2_expands_to_full_range",
         png_shape(4, 1, 2, 0, {{0b00'01'10'11}}),
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"palette8_with_transparency",
         with_palette(png_shape(3, 1, 8, 3, {{0, 1, 2}}), {255, 0, 0, 0, 255, 0, 0, 0, 255}, {128, 0}),
         {255, 0, 0, 128, 0, 255, 0, 0, 0, 0, 255, 255}},
        {"palette4_two_rows",
         with_palette(png_shape(2, 2, 4, 3, {{0x10}, {0x01}}), {9, 9, 9, 200, 100, 50}, {}),
         {200, 100, 50, 255, 9, 9, 9, 255, 9, 9, 9, 255, 200, 100, 50, 255}},
        // 0x12FF and 0x00FF lie between two 8-bit values: scaled and rounded, not cut to their high byte.
        {"rgb16_scaled_to_8",
         png_shape(2, 1, 16, 2, {{0x12, 0x12, 0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x12, 0xFF, 0x00, 0xFF}}),
         {18, 128, 255, 255, 0, 19, 1, 255}},
        {"rgba16", png_shape(1, 1, 16, 6, {{0x40, 0x40, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x80}}), {64, 0, 255, 128}},
        {"grey16", png_shape(1, 1, 16, 0, {{0xAB, 0xAB}}), {171, 171, 171, 255}},
        {"rgb8_transparent_colour",
         with_transparency(png_shape(2, 1, 8, 2, {{4, 5, 6, 4, 5, 7}}), {0, 4, 0, 5, 0, 6}),
         {4, 5, 6, 0, 4, 5, 7, 255}},
        {"grey8_transparent_value",
         with_transparency(png_shape(2, 1, 8, 0, {{3, 4}}), {0, 3}),
         {3, 3, 3, 0, 4, 4, 4, 255}},
        {"interlaced_rgba_keeps_pixel_order",
         interlaced(png_shape(3, 3, 8, 6,
                              {{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3},
                               {4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6},
                               {7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9}})),
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9}},
    };
}

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodePng : public testing::TestWithParam<DecodeCase> {};

// Each shape goes through the fixture's encoder and then the decoder, so a mismatch points at
// decoding against known pixels; the size must come back unchanged too.
TEST_P(DecodePng, GivesTheFilesPixelsAsRgba) {
    const DecodeCase& c = GetParam();
    auto image = decode_image(encode_png(c.shape));
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, c.shape.width);
    EXPECT_EQ(image->height, c.shape.height);
    EXPECT_EQ(image->pixels, c.expected);
}

// The name generator makes each case's name part of its test name, so names must be unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(ColourTypes, DecodePng, testing::ValuesIn(decode_cases()),
                         [](const testing::TestParamInfo<DecodeCase>& case_info) { return case_info.param.name; });

// Built from a string_view, so embedded zero bytes such as those in the GIF and WebP cases are
// kept rather than ending the text.
Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Formats recognised by their leading bytes get a refusal naming them; other bytes, including a
// cut-short PNG signature, get the general one.
TEST(DecodeImage, RefusesWhatIsNotAPng) {
    struct Case {
        Bytes bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, "the image data is empty"},
        {text_bytes("hello, world"), "the data is not a PNG image"},
        {{0x89, 'P', 'N', 'G'}, "the data is not a PNG image"},  // a PNG signature cut short
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}, "JPEG images are not supported; only PNG is"},
        {text_bytes("GIF89a\x01\x00\x01\x00"sv), "GIF images are not supported; only PNG is"},
        {text_bytes("RIFF\x10\x00\x00\x00WEBPVP8 "sv), "WebP images are not supported; only PNG is"},
        {text_bytes("BM\x3a\x00\x00\x00"sv), "BMP images are not supported; only PNG is"},
    };
    for (const auto& c : cases) {
        auto image = decode_image(c.bytes);
        // Stops at the first accepted input, since the next check reads error().
        ASSERT_FALSE(image) << c.error;
        EXPECT_EQ(image.error(), c.error);
    }
}

TEST(DecodeImage, RefusesATruncatedFileWhereverItEnds) {
    // The whole file must decode first, so every refusal below comes from the cut alone.
    const Bytes whole = test_support::solid_png(16, 16, 1, 2, 3, 4);
    ASSERT_TRUE(decode_image(whole));
    // After the signature, inside the header, inside the image data, before the end chunk.
    for (std::size_t keep : {std::size_t{8}, std::size_t{20}, whole.size() / 2, whole.size() - 12, whole.size() - 1}) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        auto image = decode_image(cut);
        ASSERT_FALSE(image) << "kept " << keep << " of " << whole.size() << " bytes";
        // Every cut point must give this same text.
        EXPECT_EQ(image.error(), "the PNG image is damaged: the data ends early: the file is truncated")
            << "kept " << keep;
    }
}

TEST(DecodeImage, RefusesADamagedHeader) {
    Bytes bytes = test_support::solid_png(2, 2, 0, 0, 0, 255);
    // Offset 16 is 8 signature bytes plus the header chunk's 4-byte length and 4-byte type; the
    // width is big-endian, so +3 flips its lowest bit.
    bytes[16 + 3] ^= 0x01;  // the width, whose chunk checksum no longer matches
    auto image = decode_image(bytes);
    ASSERT_FALSE(image);
    // Only the prefix and the mention of CRC are fixed; the rest of the message may vary.
    EXPECT_TRUE(image.error().starts_with("the PNG image is damaged: ")) << image.error();
    EXPECT_NE(image.error().find("CRC"), std::string::npos) << image.error();
}

TEST(DecodeImage, RefusesAbsurdSizesBeforeReadingThePixels) {
    // One-bit grey keeps these files small while their pixel counts are not.
    auto wide = png_shape(16385, 1, 1, 0, {Bytes(2049, 0)});
    auto image = decode_image(encode_png(wide));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(),
              "an image of 16385 x 1 pixels is too large: at most 16384 a side and 16777216 pixels in all");

    // Both sides are within 16384, but 8192 × 2049 = 16785408 passes 16777216 pixels; each
    // 8192-pixel row packs into 1024 bytes.
    auto many = png_shape(8192, 2049, 1, 0, std::vector<Bytes>(2049, Bytes(1024, 0)));
    image = decode_image(encode_png(many));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(),
              "an image of 8192 x 2049 pixels is too large: at most 16384 a side and 16777216 pixels in all");

    // Just within both limits.
    auto largest = png_shape(16384, 1, 1, 0, {Bytes(2048, 0xFF)});
    image = decode_image(encode_png(largest));
    ASSERT_TRUE(image) << image.error();
    // Four bytes per pixel in the RGBA result.
    EXPECT_EQ(image->pixels.size(), 16384u * 4);
}

TEST(CheckImageSize, AcceptsOnlySizesAPageMayAskFor) {
    EXPECT_TRUE(check_image_size(1, 1));
    // 4096 × 4096 and 16384 × 1024 both equal 16777216, the exact pixel limit; 4097 × 4096 exceeds
    // it by 4096.
    EXPECT_TRUE(check_image_size(4096, 4096));
    EXPECT_TRUE(check_image_size(16384, 1024));
    EXPECT_EQ(check_image_size(0, 5).error(), "an image must be at least 1 x 1 pixels");
    EXPECT_EQ(check_image_size(5, 0).error(), "an image must be at least 1 x 1 pixels");
    EXPECT_FALSE(check_image_size(16385, 1));
    // 2^32 × 2^32 is 2^64, which wraps to 0 in 64 bits, so the refusal cannot rest on the product
    // alone.
    EXPECT_FALSE(check_image_size(4097, 4096));
    // Large enough that width * height wraps around 64 bits.
    EXPECT_FALSE(check_image_size(1ULL << 32, 1ULL << 32));
}

}  // namespace
}  // namespace shell
