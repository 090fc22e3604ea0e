// The build tool orvane_icon_pixels, run as the build runs it: PNG files of every colour type
// come out as 8-bit RGBA, and anything it cannot vouch for stops it with a message.

#include "tests/unit/icons/png_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Declared here so posix_spawn can pass this process's environment to the tool.
extern char** environ;

namespace {

using namespace icons_test;
using Bytes = std::vector<std::uint8_t>;

// The tool's executable path comes from the ORVANE_ICON_PIXELS_TOOL macro; posix_spawn takes it as
// a path and does no PATH search, so it must name the file directly.
const std::string k_tool = ORVANE_ICON_PIXELS_TOOL;

// Result of one tool run; exit_code stays -1 when the tool could not be started or did not exit
// normally, for example when a signal ended it.
struct ToolRun {
    int exit_code = -1;
    std::string output;  // standard output and standard error together
};

class IconPixelsTool : public ::testing::Test {
protected:
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the created
    // directory's name; a failed ASSERT here ends the test before any fixture is written.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "icon-pixels-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::filesystem::path path(const std::string& name) const { return m_dir / name; }

    // The tests reuse the same names, so each fixture overwrites the one before it.
    std::filesystem::path fixture(const std::string& name, const Bytes& bytes) const {
        write_bytes(path(name), bytes);
        return path(name);
    }

    // Runs the tool with args after argv[0] and waits for it; args is taken by value so the char
    // pointers collected in argv stay valid until posix_spawn has used them.
    ToolRun run(std::vector<std::string> args) const {
        args.insert(args.begin(), k_tool);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        // An exec-style argument list must end with a null pointer.
        argv.push_back(nullptr);
        const std::string log = path("tool.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The open must come before the dup2 because file actions run in order: the dup then
        // copies the log onto standard error, so both streams land in one file, and O_TRUNC clears
        // the previous run's text.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, k_tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ToolRun result;
        // posix_spawn reports failure through its return value; the message is put in output so
        // assertions that print output show why nothing ran.
        if (spawned != 0) {
            result.output = "cannot start " + k_tool;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // WEXITSTATUS has meaning only after a normal exit.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const Bytes text = read_bytes(log);
        result.output.assign(text.begin(), text.end());
        return result;
    }

    std::filesystem::path m_dir;
};

// The byte values of the first braced initialiser in a generated source.
Bytes array_values(const std::string& source) {
    Bytes values;
    // Searching from the first '=' skips braces that come earlier, such as a "namespace
    // outer::inner {" line; with no '=' or '{' every find yields npos and the result is empty.
    const std::size_t open = source.find('{', source.find('='));
    const std::size_t close = source.find('}', open);
    std::size_t at = source.find("0x", open);
    while (at != std::string::npos && at < close) {
        // Each value is the two characters after "0x" read in base 16, so 0xff gives 255; a
        // one-digit value such as "0x7," stops parsing at the comma and gives 7.
        values.push_back(static_cast<std::uint8_t>(std::stoul(source.substr(at + 2, 2), nullptr, 16)));
        at = source.find("0x", at + 2);
    }
    return values;
}

// Square 8-bit RGBA image (colour type 6) whose pixel (x, y) is (x, y, 0x80, 0xff); x and y are
// cast to one byte, so a side above 256 would wrap.
PngParts rgba8(std::uint32_t side) {
    PngParts parts{side, side, 8, 6, false, {}, {}, {}};
    for (std::uint32_t y = 0; y < side; ++y) {
        Bytes line;
        for (std::uint32_t x = 0; x < side; ++x) {
            line.insert(line.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x80, 0xff});
        }
        parts.scanlines.push_back(line);
    }
    return parts;
}

// Worked cases: the 4-bit grey byte 0x3f holds samples 3 and 15, which scaled by 17 give 0x33 and
// 0xff; the 1-bit byte 0b1010'0000 on a width-3 line gives white, black, white, with the rest as
// padding; the 2-bit palette byte gives indices 2, 0, 1, where index 2 has no tRNS entry and stays
// opaque blue while 0 and 1 take alpha 0x00 and 0x80; the colour key is the 16-bit samples 5, 6,
// 7, so only the first RGB pixel becomes transparent.
TEST_F(IconPixelsTool, ExpandsEveryColourTypeToEightBitRgba) {
    const struct {
        const char* what;
        PngParts png;
        Bytes rgba;
    } cases[] = {
        {"RGBA 8-bit keeps channel order",
         {2, 1, 8, 6, false, {}, {}, {{10, 20, 30, 40, 250, 251, 252, 0}}},
         {10, 20, 30, 40, 250, 251, 252, 0}},
        {"RGB 8-bit gains opaque alpha",
         {2, 1, 8, 2, false, {}, {}, {{1, 2, 3, 4, 5, 6}}},
         {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGB 16-bit keeps the high bytes",
         {1, 1, 16, 2, false, {}, {}, {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}}},
         {0x12, 0x56, 0x9a, 0xff}},
        {"RGBA 16-bit",
         {1, 1, 16, 6, false, {}, {}, {{0xfe, 0x01, 0x80, 0xff, 0x00, 0x80, 0x7f, 0x00}}},
         {0xfe, 0x80, 0x00, 0x7f}},
        {"grey 1-bit spreads to black and white",
         {3, 1, 1, 0, false, {}, {}, {{0b1010'0000}}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 4-bit scales to 8 bits",
         {2, 1, 4, 0, false, {}, {}, {{0x3f}}},
         {0x33, 0x33, 0x33, 255, 0xff, 0xff, 0xff, 255}},
        {"grey and alpha 8-bit", {1, 1, 8, 4, false, {}, {}, {{0x40, 0x80}}}, {0x40, 0x40, 0x40, 0x80}},
        {"palette 2-bit with tRNS alpha",
         {3, 1, 2, 3, false, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0x00, 0x80}, {{0b10'00'01'00}}},
         {0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0x80}},
        {"RGB with a tRNS colour key",
         {2, 1, 8, 2, false, {}, {0, 5, 0, 6, 0, 7}, {{5, 6, 7, 5, 6, 8}}},
         {5, 6, 7, 0, 5, 6, 8, 255}},
        // Adam7 on 2x2: pass 1 holds (0,0), pass 6 holds (1,0), pass 7 holds the bottom row.
        {"interlaced RGB",
         {2, 2, 8, 2, true, {}, {}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3, 4, 4, 4}}},
         {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
    };
    // All cases share in.png and out.cpp; the ASSERT on the exit code ends the loop at the first
    // refused case and shows the tool's output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto input = fixture("in.png", encode_png(c.png));
        const auto output = path("out.cpp");
        // The tool takes five arguments in this order: input PNG, expected width, expected height,
        // qualified symbol, output source path.
        const ToolRun result = run({input.string(), std::to_string(c.png.width), std::to_string(c.png.height),
                                    "fixture::k_pixels", output.string()});
        ASSERT_EQ(result.exit_code, 0) << result.output;
        const Bytes source = read_bytes(output);
        EXPECT_EQ(array_values(std::string(source.begin(), source.end())), c.rgba);
    }
}

TEST_F(IconPixelsTool, DefinesTheQualifiedAlignedConstant) {
    const auto input = fixture("in.png", encode_png(rgba8(2)));
    const auto output = path("out.cpp");
    const ToolRun result = run({input.string(), "2", "2", "outer::inner::k_pixels", output.string()});
    ASSERT_EQ(result.exit_code, 0) << result.output;
    const Bytes bytes = read_bytes(output);
    const std::string source(bytes.begin(), bytes.end());
    EXPECT_NE(source.find("namespace outer::inner {"), std::string::npos) << source;
    // The array length is width × height × 4 = 2 × 2 × 4 = 16; the symbol's scope becomes the
    // namespace and only the last name is declared.
    EXPECT_NE(source.find("extern const std::uint8_t k_pixels[16];"), std::string::npos) << source;
    EXPECT_NE(source.find("alignas(4) const std::uint8_t k_pixels[16] = {"), std::string::npos) << source;
    // Rows come first in the order (0,0), (1,0), (0,1), (1,1), each as x, y, 0x80, 0xff from
    // rgba8.
    EXPECT_EQ(array_values(source), (Bytes{0, 0, 0x80, 0xff, 1, 0, 0x80, 0xff, 0, 1, 0x80, 0xff, 1, 1, 0x80, 0xff}));
}

TEST_F(IconPixelsTool, RefusesWhatItCannotVouchFor) {
    Bytes truncated = encode_png(rgba8(4));
    // The 8 signature bytes plus the 25-byte IHDR chunk end at offset 33, and the IDAT length and
    // type take 8 more, so cutting to 50 bytes keeps 9 bytes of compressed data.
    truncated.resize(50);  // signature, IHDR and a few bytes of IDAT
    Bytes bad_crc = encode_png(rgba8(4));
    // IDAT data starts at offset 41, so byte 45 is its fifth byte.
    bad_crc[45] ^= 0x01;  // inside the IDAT data, so its checksum no longer matches
    const std::string text = "not an image";

    // Exit code 1 marks input that is not a readable image of the requested size, and 2 marks bad
    // arguments; message is a fragment that must appear in the combined output.
    const struct {
        const char* what;
        Bytes input;
        std::vector<std::string> sizes_and_symbol;
        int exit_code;
        const char* message;
    } cases[] = {
        {"16x16 where 32x32 is expected",
         encode_png(rgba8(16)),
         {"32", "32", "k_icon"},
         1,
         "is 16x16 pixels, expected 32x32"},
        {"right width, wrong height",
         encode_png(rgba8(32)),
         {"32", "31", "k_icon"},
         1,
         "is 32x32 pixels, expected 32x31"},
        {"not a PNG", Bytes(text.begin(), text.end()), {"32", "32", "k_icon"}, 1, "not a PNG file"},
        {"cut off inside the pixel data", truncated, {"4", "4", "k_icon"}, 1, "unreadable PNG"},
        {"damaged pixel data", bad_crc, {"4", "4", "k_icon"}, 1, "unreadable PNG"},
        {"symbol starting with a digit", encode_png(rgba8(4)), {"4", "4", "4icon"}, 2, "not a C++ name"},
        {"symbol with an empty scope", encode_png(rgba8(4)), {"4", "4", "icons::"}, 2, "not a C++ name"},
        {"width with a unit", encode_png(rgba8(4)), {"4px", "4", "k_icon"}, 2, "WIDTH and HEIGHT"},
        {"zero height", encode_png(rgba8(4)), {"4", "0", "k_icon"}, 2, "WIDTH and HEIGHT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto input = fixture("in.png", c.input);
        const auto output = path("out.cpp");
        std::vector<std::string> args{input.string()};
        args.insert(args.end(), c.sizes_and_symbol.begin(), c.sizes_and_symbol.end());
        args.push_back(output.string());
        const ToolRun result = run(args);
        EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        // Both the output and a .tmp file beside it are checked, so a refused run must neither
        // leave a partial source nor leave its temporary file.
        EXPECT_FALSE(std::filesystem::exists(output)) << "a refused run must leave no source behind";
        EXPECT_FALSE(std::filesystem::exists(path("out.cpp.tmp")));
    }
}

TEST_F(IconPixelsTool, RefusesAMissingInputAndWrongArgumentCount) {
    // An absent input with a full argument list counts as a data failure, exit 1.
    const ToolRun missing = run({path("absent.png").string(), "32", "32", "k_icon", path("out.cpp").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("cannot be opened"), std::string::npos) << missing.output;

    // With only four arguments the tool prints usage and exits with 2 rather than reporting the
    // missing file, so it checks the count before it opens the input.
    const ToolRun short_of_one = run({path("absent.png").string(), "32", "32", "k_icon"});
    EXPECT_EQ(short_of_one.exit_code, 2);
    EXPECT_NE(short_of_one.output.find("usage:"), std::string::npos) << short_of_one.output;
}

}  // namespace
