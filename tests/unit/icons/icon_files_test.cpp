// The five committed icon files: sizes, and well-formed Apple and Windows containers.

#include "tests/unit/icons/icon_containers.hpp"
#include "tests/unit/icons/png_support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace icons_test;

// The directory of the committed icon files comes from ORVANE_ICONS_DIR, which must be defined
// when this file is compiled.
const std::filesystem::path k_icons_dir = ORVANE_ICONS_DIR;

// Puts each problem on its own indented line after the failure message. An empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& problem : problems) {
        out += "\n  " + problem;
    }
    return out;
}

TEST(IconFiles, PngFilesHaveTheSizesTheirNamesGive) {
    const struct {
        const char* name;
        std::uint32_t side;
    } cases[] = {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode_rgba_file(k_icons_dir / c.name);
        ASSERT_TRUE(decoded) << "libpng cannot read it";
        EXPECT_EQ(decoded->width, c.side);
        EXPECT_EQ(decoded->height, c.side);
    }
}

TEST(IconFiles, IcnsIsWellFormedWithPngEntries) {
    const std::vector<std::uint8_t> file = read_bytes(k_icons_dir / "icon.icns");
    const ContainerReport report = inspect_icns(file);
    // Problems are printed but do not stop the test, so the entries are still checked below.
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);

    // A set ignores repeated types, so only the presence of each required type is checked.
    std::set<std::string> types;
    for (const ContainerImage& image : report.images) {
        types.insert(image.type);
        EXPECT_TRUE(decode_rgba(image.data)) << "entry " << image.type << " does not decode";
    }
    for (const char* required : {"icp5", "ic07", "ic08", "ic09", "ic10"}) {
        EXPECT_TRUE(types.count(required)) << "no " << required << " entry";
    }
}

TEST(IconFiles, IcoIsWellFormedWithEveryWindowsSize) {
    const std::vector<std::uint8_t> file = read_bytes(k_icons_dir / "icon.ico");
    const ContainerReport report = inspect_ico(file);
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);

    // Repeated sides collapse here, so the comparison below checks which sides appear, not how
    // many entries there are.
    std::set<std::uint32_t> sides;
    for (const ContainerImage& image : report.images) {
        EXPECT_EQ(image.width, image.height);
        sides.insert(image.width);
        EXPECT_TRUE(decode_ico_image(image)) << image.width << "x" << image.height << " does not decode";
    }
    EXPECT_EQ(sides, (std::set<std::uint32_t>{16, 24, 32, 48, 64, 128, 256}));
}

// Bitmap entries are written by hand (bottom-up rows, blue first); the 32 x 32 one must show
// the same pixels as the window icon.
TEST(IconFiles, IcoThirtyTwoShowsTheWindowIconPixels) {
    const std::vector<std::uint8_t> file = read_bytes(k_icons_dir / "icon.ico");
    const ContainerReport report = inspect_ico(file);
    const auto png = decode_rgba_file(k_icons_dir / "32x32.png");
    ASSERT_TRUE(png);
    // Counted so that a missing or a second 32-wide entry fails the test.
    int found = 0;
    for (const ContainerImage& image : report.images) {
        if (image.width != 32) {
            continue;
        }
        ++found;
        const auto pixels = decode_ico_image(image);
        ASSERT_TRUE(pixels);
        // The RGBA bytes must match exactly, so the row flip and channel swap in decode_ico_image
        // have to match the PNG.
        EXPECT_EQ(pixels->pixels, png->pixels);
    }
    EXPECT_EQ(found, 1) << "expected exactly one 32x32 entry";
}

// The container checks above must be able to fail: each broken copy of a committed file is caught.
TEST(IconFiles, BrokenContainersAreReported) {
    using Mutation = std::function<void(std::vector<std::uint8_t>&)>;
    // Writes the most significant byte first: 0x00000102 becomes 00 00 01 02.
    auto set_be32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
        }
    };
    // Writes the least significant byte first, which is the order of the .ico directory fields.
    auto set_le32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    auto size32 = [](const std::vector<std::uint8_t>& bytes) { return static_cast<std::uint32_t>(bytes.size()); };

    // Offsets in the mutations below refer to the first entry. In icon.icns, 12 is that entry's
    // length and 16 its first data byte. In icon.ico, 6 is the first directory entry, holding its
    // width at +0, its size at +8 and its offset at +12.
    const struct {
        const char* file;
        const char* what;
        Mutation mutate;
    } cases[] = {
        {"icon.icns", "wrong magic", [](auto& b) { b[0] = 'x'; }},
        {"icon.icns", "total length one short", [&](auto& b) { set_be32(b, 4, size32(b) - 1); }},
        {"icon.icns", "file cut short", [](auto& b) { b.resize(b.size() - 10); }},
        {"icon.icns", "entry length past the end", [&](auto& b) { set_be32(b, 12, size32(b)); }},
        {"icon.icns", "entry without PNG signature", [](auto& b) { b[16] ^= 0xff; }},
        {"icon.icns", "entry type for another size", [](auto& b) { std::copy_n("ic10", 4, b.begin() + 8); }},
        {"icon.ico", "cursor type", [](auto& b) { b[2] = 2; }},
        {"icon.ico", "directory larger than the file",
         [](auto& b) {
             // A count of 65535 makes the directory 6 + 16 * 65535 = 1048566 bytes long.
             b[4] = 0xff;
             b[5] = 0xff;
         }},
        {"icon.ico", "offset past the end", [&](auto& b) { set_le32(b, 6 + 12, size32(b)); }},
        {"icon.ico", "size reaching past the end", [&](auto& b) { set_le32(b, 6 + 8, size32(b)); }},
        {"icon.ico", "offset inside the directory", [&](auto& b) { set_le32(b, 6 + 12, 6); }},
        {"icon.ico", "entry width not the image's", [](auto& b) { b[6] = 17; }},
        {"icon.ico", "file cut short", [](auto& b) { b.resize(b.size() - 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.what);
        // Each case starts from a fresh copy of the file, so earlier mutations never carry over.
        std::vector<std::uint8_t> bytes = read_bytes(k_icons_dir / c.file);
        c.mutate(bytes);
        const ContainerReport report = std::string(c.file) == "icon.icns" ? inspect_icns(bytes) : inspect_ico(bytes);
        // Only the presence of some problem is checked, not which message appears.
        EXPECT_FALSE(report.problems.empty());
    }
}

}  // namespace
