// Foreign text in log lines: escaped, cut, and held to a few lines a period.

#include "base/log_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

// One row of the escaping table: the input bytes, the byte limit handed to escaped_for_log, and
// the exact text expected back.
struct EscapeCase {
    std::string text;
    std::size_t limit;
    std::string logged;
};

// The rows show that a backslash is doubled and every byte outside printable ASCII, 0x7f included,
// becomes a lowercase \xNN. The limit counts input bytes, not output characters: "\n\n\n" at limit
// 2 keeps two escaped newlines, eight characters, then appends the whole length as "...(3 bytes)".
// A text exactly at the limit, "abcdef" at 6, gets no suffix.
TEST(EscapedForLog, KeepsPrintableAsciiAndEscapesEverythingElse) {
    const EscapeCase cases[] = {
        {"", 8, ""},
        {"plain text ~!", 96, "plain text ~!"},
        {"a\\nb", 96, "a\\\\nb"},  // a written backslash cannot pass for an escape
        {"line\nforged line\r", 96, "line\\x0aforged line\\x0d"},
        {std::string("nul\0tab\t", 8), 96, "nul\\x00tab\\x09"},
        {"\x1b[2J\x7f", 96, "\\x1b[2J\\x7f"},
        {"caf\xc3\xa9 \xff", 96, "caf\\xc3\\xa9 \\xff"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef...(7 bytes)"},
        {"\n\n\n", 2, "\\x0a\\x0a...(3 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_for_log(c.text, c.limit), c.logged) << c.logged;
}

TEST(LogRateLimit, WritesAFewLinesAPeriodAndThenCountsTheOnesLeftOut) {
    using namespace std::chrono_literals;
    LogRateLimit limit(3, 1s);
    const LogRateLimit::Clock::time_point start{};
    struct Step {
        std::chrono::milliseconds at;
        bool write;
        std::size_t dropped_before;
    };
    // A period lasts one second from its first write, and 1000ms already opens the next one. The
    // first write of each new period reports how many lines were refused in the last: 2 at 1000ms,
    // 1 at 5000ms.
    const Step steps[] = {
        {0ms, true, 0},     {10ms, true, 0},   {20ms, true, 0},   {30ms, false, 0},
        {999ms, false, 0},  {1000ms, true, 2}, {1001ms, true, 0}, {1002ms, true, 0},
        {1003ms, false, 0}, {5000ms, true, 1}, {5001ms, true, 0},
    };
    for (const Step& step : steps) {
        const LogRateLimit::Admission admitted = limit.admit(start + step.at);
        EXPECT_EQ(admitted.write, step.write) << step.at.count();
        EXPECT_EQ(admitted.dropped_before, step.dropped_before) << step.at.count();
    }
}

}  // namespace
}  // namespace base
