/*
 * Tests the two wildcard matchers: label_pattern_matches for window and webview labels and
 * url_pattern_matches for page URLs. In a label pattern only `*` is special, matching any run of
 * characters including none, and everything else compares exactly and case-sensitively. In a URL
 * pattern the scheme and host ignore case and the path does not, and a `*` in the authority cannot
 * reach past the authority into path, query, fragment or userinfo. A final test holds both
 * matchers against a small recursive reference over every short pattern and text built from tiny
 * alphabets.
 */
#include "bridge/access/patterns.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {
namespace {

struct PatternCase {
    const char* pattern;
    const char* text;
    bool matches;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a case in failure
// messages instead of dumping the struct's bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.pattern << "\" vs \"" << c.text << '"'; }

class LabelPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(LabelPattern, Matches) {
    EXPECT_EQ(label_pattern_matches(GetParam().pattern, GetParam().text), GetParam().matches)
        << GetParam().pattern << " vs " << GetParam().text;
}

// Rows show that an empty pattern matches only empty text, that "**" acts as one "*", and that "?"
// and "." are literal characters rather than wildcards.
INSTANTIATE_TEST_SUITE_P(Labels, LabelPattern,
                         testing::Values(PatternCase{"main", "main", true}, PatternCase{"main", "Main", false},
                                         PatternCase{"main", "main2", false}, PatternCase{"main", "mai", false},
                                         PatternCase{"main", "", false}, PatternCase{"", "", true},
                                         PatternCase{"", "main", false}, PatternCase{"*", "", true},
                                         PatternCase{"*", "anything/at all", true},
                                         PatternCase{"main-*", "main-2", true}, PatternCase{"main-*", "main", false},
                                         PatternCase{"*-view", "side-view", true},
                                         PatternCase{"a*b*c", "aXbYbZc", true}, PatternCase{"a*b*c", "aXcYb", false},
                                         PatternCase{"**", "x", true}, PatternCase{"?", "x", false},
                                         PatternCase{"m.in", "main", false}));

class UrlPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(UrlPattern, Matches) {
    EXPECT_EQ(url_pattern_matches(GetParam().pattern, GetParam().text), GetParam().matches)
        << GetParam().pattern << " vs " << GetParam().text;
}

// Rows show a required "/" after the host, a `*` host part that cannot cross "/", "?", "#", "@" or
// "\\", a `*` that takes a port, a path compared by prefix and by case, and patterns without an
// authority ("*", "data:*") that match none of these URLs.
INSTANTIATE_TEST_SUITE_P(
    Urls, UrlPattern,
    testing::Values(PatternCase{"https://app.example.com/*", "https://app.example.com/", true},
                    PatternCase{"https://app.example.com/*", "https://app.example.com/a/b?c#d", true},
                    PatternCase{"https://app.example.com/*", "HTTPS://App.Example.com/x", true},
                    PatternCase{"https://app.example.com/*", "https://app.example.com", false},
                    PatternCase{"https://app.example.com/*", "https://app.example.com.evil/", false},
                    PatternCase{"https://app.example.com/*", "http://app.example.com/", false},
                    PatternCase{"https://*.example.com/*", "https://a.b.example.com/x", true},
                    PatternCase{"https://*.example.com/*", "https://evil.com/.example.com/", false},
                    PatternCase{"https://*.example.com/*", "https://evil.com?.example.com/", false},
                    PatternCase{"https://*.example.com/*", "https://evil.com#.example.com/", false},
                    PatternCase{"https://*.example.com/*", "https://x@evil.example.com/", false},
                    PatternCase{"https://*.example.com/*", "https://evil.com\\.example.com/", false},
                    PatternCase{"https://*/*", "https://host:8443/p", true},
                    PatternCase{"https://app.example.com/docs/*", "https://app.example.com/doc", false},
                    PatternCase{"https://app.example.com/Docs/*", "https://app.example.com/docs/", false},
                    PatternCase{"*", "https://app.example.com/", false},
                    PatternCase{"data:*", "data:text/html,x", false},
                    PatternCase{"https://*/*", "about:blank", false}));

// A plain recursive matcher to hold the fast one against: `*` takes any run
// of characters outside `barriers`.
bool reference_match(std::string_view pattern, std::string_view text, std::string_view barriers) {
    // An exhausted pattern matches only exhausted text.
    if (pattern.empty()) return text.empty();
    // `*` tries every split, shortest first, and stops before the first barrier. Example: pattern
    // "*b" against "a@b" with barrier "@": taking 0 and then 1 characters fails, and text[1] is
    // "@", so the result is false.
    if (pattern.front() == '*') {
        for (std::size_t taken = 0; taken <= text.size(); ++taken) {
            if (reference_match(pattern.substr(1), text.substr(taken), barriers)) return true;
            if (taken < text.size() && barriers.find(text[taken]) != std::string_view::npos) return false;
        }
        return false;
    }
    // A literal pattern character must equal the next text character, and the rest must then
    // match.
    return !text.empty() && pattern.front() == text.front() &&
           reference_match(pattern.substr(1), text.substr(1), barriers);
}

// Breadth-first enumeration: each string shorter than max_length adds one child per alphabet
// letter. An index is used because push_back grows out during the loop. For 3 letters and length 5
// this yields 1+3+9+27+81+243 = 364 strings.
std::vector<std::string> all_strings(std::string_view alphabet, std::size_t max_length) {
    std::vector<std::string> out{""};
    for (std::size_t start = 0; start < out.size(); ++start) {
        if (out[start].size() == max_length) continue;
        for (char c : alphabet) out.push_back(out[start] + c);
    }
    return out;
}

// The pattern alphabet has `*` and no "b", and the text alphabet has "b" and no `*`, so mismatches
// and wildcards both occur. This checks 364 × 364 pairs with each matcher.
TEST(PatternMatching, AgreesWithPlainRecursionOnEveryShortInput) {
    const auto patterns = all_strings("a@*", 5);
    const auto texts = all_strings("ab@", 5);
    for (const std::string& pattern : patterns) {
        for (const std::string& text : texts) {
            ASSERT_EQ(label_pattern_matches(pattern, text), reference_match(pattern, text, ""))
                << "label pattern \"" << pattern << "\" vs \"" << text << "\"";
            // In a URL's authority `*` never crosses "@".
            ASSERT_EQ(url_pattern_matches("s://" + pattern, "s://" + text), reference_match(pattern, text, "@"))
                << "URL pattern \"" << pattern << "\" vs \"" << text << "\"";
        }
    }
}

}  // namespace
}  // namespace bridge
