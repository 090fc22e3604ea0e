// Path text with POSIX rules: the edges where hand-written path code slips
// (empty, ".", "..", the root, trailing and repeated separators).

#include "shell/posix_path.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace shell::posix_path {
namespace {

// An input and the exact string the function under test must return.
struct OneCase {
    std::string input;
    std::string expected;
};

// Empty gives "."; a trailing separator survives even as "./"; ".." above the root vanishes but
// above a relative start is kept; "..." is an ordinary name.
TEST(PosixPath, Normalize) {
    const std::vector<OneCase> cases = {
        {"", "."},
        {".", "."},
        {"./", "./"},
        {"..", ".."},
        {"../", "../"},
        {"/", "/"},
        {"//", "/"},
        {"///a//b///", "/a/b/"},
        {"/..", "/"},
        {"/../a/..", "/"},
        {"/a/b/../../..", "/"},
        {"a/..", "."},
        {"a/../", "./"},
        {"a/../..", ".."},
        {"../../a/../b", "../../b"},
        {"a/./b/.", "a/b"},
        {"./a", "a"},
        {"a//b", "a/b"},
        {"/a/b/c/../d/", "/a/b/d/"},
        {"...", "..."},
        {"a/.../b", "a/.../b"},
        {".hidden/./x", ".hidden/x"},
    };
    // The vectors have no names, so the input in the message identifies a failing case.
    for (const auto& c : cases) EXPECT_EQ(normalize(c.input), c.expected) << "normalize(\"" << c.input << "\")";
}

// Empty parts are dropped and the joined text is normalized; a part starting with "/" only adds
// its text after the ones before.
TEST(PosixPath, Join) {
    struct Case {
        std::vector<std::string> parts;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "."},
        {{""}, "."},
        {{"", ""}, "."},
        {{"a", "", "b"}, "a/b"},
        {{"/a", "b"}, "/a/b"},
        {{"/a/", "/b/"}, "/a/b/"},  // a later absolute part does not restart the path
        {{"a", ".."}, "."},
        {{"a", "../.."}, ".."},
        {{"/", ".."}, "/"},
        {{"/a", "b/", ""}, "/a/b/"},
        {{"", "/x"}, "/x"},
        {{".", "."}, "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(join(c.parts), c.expected)
            << "join of " << c.parts.size() << " parts, first \"" << (c.parts.empty() ? "" : c.parts.front()) << "\"";
    }
}

// Unlike normalize and join, the result never keeps a trailing separator, so "a/b/" resolves to
// "/work/dir/a/b".
TEST(PosixPath, ResolveStartsFromTheLastAbsolutePartOrTheWorkingDirectory) {
    struct Case {
        std::vector<std::string> parts;
        std::string expected;
    };
    const std::string cwd = "/work/dir";
    const std::vector<Case> cases = {
        {{}, "/work/dir"},
        {{""}, "/work/dir"},
        {{"."}, "/work/dir"},
        {{".."}, "/work"},
        {{"../../../.."}, "/"},
        {{"a/b/"}, "/work/dir/a/b"},
        {{"/x", "y"}, "/x/y"},
        {{"/x", "/y", "z"}, "/y/z"},
        {{"a", "/"}, "/"},
        {{"/x/", "", "./"}, "/x"},
        {{"//x//y//"}, "/x/y"},
        {{"/x", "../.."}, "/"},
        {{"/x", "", "y", ""}, "/x/y"},
        {{"a", "/x/", "b/../c"}, "/x/c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve(c.parts, cwd), c.expected)
            << "resolve of " << c.parts.size() << " parts, last \"" << (c.parts.empty() ? "" : c.parts.back()) << "\"";
    }
    // The working directory itself comes out normalized.
    EXPECT_EQ(resolve({"a"}, "/w//x/../y/"), "/w/y/a");
    // A relative working directory keeps the climbs above it.
    EXPECT_EQ(resolve({"../..", "b"}, "rel"), "../b");
    // With no parts and an empty working directory the result is ".".
    EXPECT_EQ(resolve({}, ""), ".");
}

// A page may send a great many parts; each part must cost its own length, not
// the length of everything before it. Two hundred thousand parts take
// milliseconds when the work is linear and minutes when each part copies the
// text so far, so the generous bound below cannot be missed by a busy machine.
TEST(PosixPath, JoinAndResolveOfManyPartsStayLinear) {
    constexpr std::size_t k_parts = 200'000;
    // Each "a/b" followed by ".." leaves a net "a", so 100000 pairs resolve under "/r" to 100000
    // "/a" segments.
    std::vector<std::string> down(k_parts, "dir");
    std::vector<std::string> up_and_down;
    for (std::size_t i = 0; i < k_parts / 2; ++i) {
        up_and_down.emplace_back("a/b");
        up_and_down.emplace_back("..");
    }
    // Joining down gives 200000 "dir" names without a leading slash, so deep is compared from its
    // second character.
    std::string deep = "/dir";
    for (std::size_t i = 1; i < k_parts; ++i) deep += "/dir";
    std::string rooted_deep = "/r" + deep;
    std::string expected_climb = "/r";
    for (std::size_t i = 0; i < k_parts / 2; ++i) expected_climb += "/a";

    // One timer spans all three calls, so the five-second bound covers their sum.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(join(down), deep.substr(1));
    EXPECT_EQ(resolve(down, "/r"), rooted_deep);
    EXPECT_EQ(resolve(up_and_down, "/r"), expected_climb);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5))
        << "joining " << k_parts << " parts took "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// Trailing and repeated separators go before the last name is cut off; ".." is left as text, so
// "/a/b/../c" gives "/a/b/..".
TEST(PosixPath, Dirname) {
    const std::vector<OneCase> cases = {
        {"", "."},         {".", "."},   {"..", "."},   {"a", "."},   {"a/", "."},    {"/", "/"},
        {"//", "/"},       {"/a", "/"},  {"//a", "/"},  {"/a/", "/"}, {"/a/b", "/a"}, {"/a/b/", "/a"},
        {"/a//b//", "/a"}, {"a/b", "a"}, {"a//b", "a"}, {"./a", "."}, {"../a", ".."}, {"/a/b/../c", "/a/b/.."},
    };
    for (const auto& c : cases) EXPECT_EQ(dirname(c.input), c.expected) << "dirname(\"" << c.input << "\")";
}

TEST(PosixPath, Basename) {
    struct Case {
        std::string path;
        std::string ext;
        std::string expected;
    };
    // ext is stripped only on an exact, case-sensitive match at the end: "txt" without its dot
    // leaves "b.", and ".gz" takes only the last suffix.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"/", "", ""},
        {"//", "", ""},
        {".", "", "."},
        {"..", "", ".."},
        {"a", "", "a"},
        {"/a/b", "", "b"},
        {"/a/b/", "", "b"},
        {"/a/b//", "", "b"},
        {"a/b.txt", ".txt", "b"},
        {"a/b.txt/", ".txt", "b"},
        {"a/b.txt", "txt", "b."},
        {"a/b.txt", ".md", "b.txt"},
        {"a/.txt", ".txt", ".txt"},  // the whole name is never stripped away
        {"a/b.tar.gz", ".gz", "b.tar"},
        {"a/b.TXT", ".txt", "b.TXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(basename(c.path, c.ext), c.expected) << "basename(\"" << c.path << "\", \"" << c.ext << "\")";
    }
}

TEST(PosixPath, Extname) {
    // A name's leading dot starts no extension, as in ".profile", yet "..a" gives ".a" and "..."
    // gives "."; trailing separators are ignored.
    const std::vector<OneCase> cases = {
        {"", ""},      {".", ""},         {"..", ""},          {"...", "."},         {"a", ""},
        {"a.", "."},   {"a.txt", ".txt"}, {"a.b.c", ".c"},     {".profile", ""},     {".a.b", ".b"},
        {"..a", ".a"}, {"/x.y/z", ""},    {"/x/z.md/", ".md"}, {"/x/z.md//", ".md"}, {"a/.", ""},
        {"/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(extname(c.input), c.expected) << "extname(\"" << c.input << "\")";
}

TEST(PosixPath, IsAbsolute) {
    // Only a leading "/" makes a path absolute; "~" is not expanded.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},    {".", false}, {"a/b", false}, {"./a", false},
        {"~/a", false}, {"/", true},  {"//a", true},  {"/a/..", true},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(is_absolute(path), expected) << "is_absolute(\"" << path << "\")";
}

}  // namespace
}  // namespace shell::posix_path
