#include "menu/title.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Case {
    std::string_view input;
    std::string_view name;  // only for fill_name
    std::string_view expected;
};

TEST(StripMnemonic, RemovesMarkersAndKeepsDoubledAmpersands) {
    const Case cases[] = {
        {"&Copy", {}, "Copy"},
        {"Cu&t", {}, "Cut"},
        {"C&lose Window", {}, "Close Window"},
        {"Select &All", {}, "Select All"},
        {"Undo", {}, "Undo"},
        {"A&&B", {}, "A&B"},
        {"&&&x", {}, "&x"},
        {"x&&&", {}, "x&"},
        {"&&&&", {}, "&&"},
        {"Quit&", {}, "Quit"},
        {"&", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(menu::strip_mnemonic(c.input), c.expected);
    }
}

TEST(FillName, PutsTheNameInAndTrimsWhiteSpaceAtBothEnds) {
    const Case cases[] = {
        {"Hide {}", "Orvane", "Hide Orvane"},
        {"Hide Others", "Orvane", "Hide Others"},
        // A missing name leaves the bare verb.
        {"Hide {}", "", "Hide"},
        {"Quit {}", "", "Quit"},
        {"About {}", "", "About"},
        // Only the ends are trimmed; white space inside stays.
        {"Hide {}", " \tOrvane\n ", "Hide  \tOrvane"},
        {"{}", "  My  App  ", "My  App"},
        {"{}", " \t ", ""},
        // Unicode white space: no-break space, ideographic space, U+2005.
        {"Quit {}", "\u00A0", "Quit"},
        {"About {}", "Orvane\u3000", "About Orvane"},
        {"{}", "\u2005Orvane", "Orvane"},
        {"Hide {}", "Orvane\xC2\x85", "Hide Orvane"},  // U+0085, next line
        // Letters whose last UTF-8 byte equals that of a space character stay
        // (U+00C5 ends in 0x85 like U+0085, U+2026 begins like U+2005).
        {"Hide {}", "\u00C5", "Hide \u00C5"},
        {"{}", "\u2026Orvane\u2026", "\u2026Orvane\u2026"},
        {"About {}", "Caf\u00E9", "About Caf\u00E9"},
        // Broken UTF-8 at the end is kept as it is, not trimmed into.
        {"Hide {}", "x\xC2", "Hide x\xC2"},
        // The name is not itself searched for placeholders.
        {"Hide {}", "{}", "Hide {}"},
        {"{} and {}", "A", "A and A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.input << "\" with \"" << c.name << '"');
        EXPECT_EQ(menu::fill_name(c.input, c.name), c.expected);
    }
}

}  // namespace
