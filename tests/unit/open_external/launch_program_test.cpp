/*
 * Tests how the text of a `with` argument is mapped to the launch program's application name.
 * Matching ignores case after lower-casing, and the result is the application's canonical
 * spelling. Text that matches nothing is refused with an error that quotes it exactly as it was
 * sent.
 */
#include "open_external/launch_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using open_external::launch_program_for;
using namespace std::string_literals;

TEST(LaunchProgram, NamesInAnyCaseGiveTheirApplication) {
    // Keys on the left are what a caller sends; values on the right are what the mapping must
    // return.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"open", "open"},
        {"start", "start"},
        {"xdg-open", "xdg-open"},
        {"gio", "gio"},
        {"gnome-open", "gnome-open"},
        {"kde-open", "kde-open"},
        {"wslview", "wslview"},
        {"firefox", "Firefox"},
        {"chrome", "Google Chrome"},
        {"google chrome", "Google Chrome"},
        {"chromium", "Chromium"},
        {"safari", "Safari"},
        {"SAFARI", "Safari"},
        {"FireFox", "Firefox"},
        {"Google Chrome", "Google Chrome"},
        {"GOOGLE CHROME", "Google Chrome"},
        {"XDG-OPEN", "xdg-open"},
        // KELVIN SIGN lower-cases to a plain "k".
        {"\u212aDE-OPEN", "kde-open"},
    };
    for (const auto& [with, application] : cases) {
        SCOPED_TRACE(with);
        auto result = launch_program_for(with);
        // Stops this case on refusal and prints the error, since dereferencing a failed result
        // would be invalid.
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(*result, application);
    }
}

TEST(LaunchProgram, OtherTextIsRefusedAsSent) {
    // None of these is trimmed, collapsed or otherwise normalised into a known name; the
    // std::string literal keeps the embedded NUL, so the text really is longer than "fire".
    const std::vector<std::string> cases = {
        " safari",  // no trimming
        "safari ",     "edge",       "", "googlechrome", "google  chrome",
        "SAFAR\u0130",  // capital I with dot lower-cases to "i" and a combining dot
        "\u017fafari",  // long s is already lower case, and stays itself
        "fire\0fox"s,  "safari\xff",
    };
    for (const auto& with : cases) {
        SCOPED_TRACE(with);
        auto result = launch_program_for(with);
        ASSERT_FALSE(result.ok());
        // The refusal ends with the text as sent, so a leading space or a byte that is not UTF-8
        // appears unchanged.
        EXPECT_EQ(result.error(), "invalid args `with` for command `open`: unknown program " + with);
    }
}

}  // namespace
