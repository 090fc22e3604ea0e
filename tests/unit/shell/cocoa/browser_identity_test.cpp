/*
 * Checks how the Safari version for the browser identity is chosen. An installed string is taken
 * only when it is one to three dot-separated runs of one to four digits. Otherwise the version
 * comes from the macOS major: in these cases 11, 12, 13 and 15 map to three more, older systems to
 * 14.0, and 26 to 26.0.
 */
#include "shell/cocoa/portable/browser_identity.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(SafariVersion, TakesTheInstalledSafariOnlyWhenItIsAVersion) {
    struct Case {
        std::optional<std::string_view> installed;
        int os_major;
        std::string_view expected;
    };
    // Any malformed string, including one with a trailing newline or extra tokens, falls back to
    // the value for macOS 13, 16.0.
    for (const Case& c : {
             Case{"17.4.1", 14, "17.4.1"},
             Case{"16.4", 11, "16.4"},  // Safari updated on an older macOS
             Case{"26", 26, "26"},
             Case{std::nullopt, 11, "14.0"},
             Case{std::nullopt, 12, "15.0"},
             Case{std::nullopt, 15, "18.0"},
             Case{std::nullopt, 26, "26.0"},
             Case{std::nullopt, 10, "14.0"},  // older than supported: the oldest supported
             Case{"", 13, "16.0"},
             Case{"17.", 13, "16.0"},
             Case{".17", 13, "16.0"},
             Case{"17..4", 13, "16.0"},
             Case{"17.4.1.2", 13, "16.0"},
             Case{"17 Safari/1", 13, "16.0"},  // would add tokens of its own
             Case{"17.4\n", 13, "16.0"},
             Case{"12345.1", 13, "16.0"},
             Case{"1111.2222.3333", 13, "1111.2222.3333"},
         }) {
        EXPECT_EQ(shell::cocoa::safari_version(c.installed, c.os_major), c.expected)
            << c.installed.value_or("(none)") << " on macOS " << c.os_major;
    }
}

// The given version goes after Version/, followed by a fixed Safari token.
TEST(SafariApplicationName, CarriesSafarisTokens) {
    EXPECT_EQ(shell::cocoa::safari_application_name("17.4.1"), "Version/17.4.1 Safari/605.1.15");
}

}  // namespace
