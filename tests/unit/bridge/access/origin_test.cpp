/*
 * Checks that origin_of treats a page URL as local only when its scheme and host equal the given
 * app scheme and host and nothing else stands in the authority. Every other URL becomes a remote
 * origin carrying the URL unchanged. A table of URLs runs through one parameterised test with the
 * scheme "orvane" and the host "localhost" fixed. A second test varies the scheme and host
 * arguments themselves. A last check shows that a default-constructed CommandOrigin is not local.
 */
#include "bridge/access/origin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bridge {
namespace {

// One table row: name becomes the test name's suffix through the lambda at instantiation, url goes
// to origin_of as raw bytes, and local is the expected outcome.
struct OriginCase {
    const char* name;
    std::string url;
    bool local;
};

class OriginOf : public testing::TestWithParam<OriginCase> {};

TEST_P(OriginOf, LocalOnlyForTheAppSchemeAndHost) {
    const OriginCase& c = GetParam();
    // All rows share the app scheme "orvane" and host "localhost", so each row's outcome depends
    // only on its URL.
    CommandOrigin origin = origin_of(c.url, "orvane", "localhost");
    if (c.local) {
        EXPECT_EQ(origin, CommandOrigin::local());
    } else {
        // Remote origins carry the page's URL unchanged.
        EXPECT_EQ(origin, CommandOrigin::remote(c.url));
    }
}

// Local rows show that the host may end at "/", "?", "#" or the end of the string, and that
// "@evil" after those delimiters changes nothing. They also show that case is ignored. Remote rows
// cover lookalike hosts, userinfo, ports (even empty), a backslash, a missing "//", other schemes,
// wrapping schemes, whitespace, control bytes and non-ASCII. The NUL row passes length 21 so the
// string keeps its bytes past the "\0". The non-ASCII literal is split so that "\xB6" is not read
// together with the hex digits "ca" that follow.
INSTANTIATE_TEST_SUITE_P(
    Urls, OriginOf,
    testing::Values(OriginCase{"root", "orvane://localhost/", true}, OriginCase{"no_path", "orvane://localhost", true},
                    OriginCase{"path_query_fragment", "orvane://localhost/index.html?x=1#top", true},
                    OriginCase{"query_right_after_host", "orvane://localhost?x=@evil:1", true},
                    OriginCase{"fragment_right_after_host", "orvane://localhost#@evil", true},
                    OriginCase{"scheme_and_host_in_capitals", "ORVANE://LocalHost/", true},
                    OriginCase{"remote_dashboard", "https://dashboard.example.com/", false},
                    OriginCase{"https_localhost", "https://localhost/", false},
                    OriginCase{"http_localhost", "http://localhost/", false},
                    OriginCase{"host_extended", "orvane://localhost.evil.com/", false},
                    OriginCase{"host_prefix_only", "orvane://localhos/", false},
                    OriginCase{"host_with_trailing_dot", "orvane://localhost./", false},
                    OriginCase{"host_percent_encoded", "orvane://localhost%2e/", false},
                    OriginCase{"userinfo_naming_app_host", "orvane://localhost@evil/", false},
                    OriginCase{"userinfo_before_app_host", "orvane://user@localhost/", false},
                    OriginCase{"with_port", "orvane://localhost:8080/", false},
                    OriginCase{"with_empty_port", "orvane://localhost:/", false},
                    OriginCase{"backslash_in_authority", "orvane://localhost\\evil/", false},
                    OriginCase{"no_authority", "orvane:localhost/", false},
                    OriginCase{"single_slash", "orvane:/localhost/", false},
                    OriginCase{"empty_host", "orvane:///localhost/", false},
                    OriginCase{"scheme_extended", "orvanex://localhost/", false},
                    OriginCase{"scheme_prefixed", "xorvane://localhost/", false},
                    OriginCase{"blob_of_app_origin", "blob:orvane://localhost/0b6f7c1e", false},
                    OriginCase{"data_url", "data:text/html,<script>orvane://localhost/</script>", false},
                    OriginCase{"about_blank", "about:blank", false}, OriginCase{"empty", "", false},
                    OriginCase{"leading_blank", " orvane://localhost/", false},
                    OriginCase{"tab_inside_host", "orvane://local\thost/", false},
                    OriginCase{"newline_in_path", "orvane://localhost/\n", false},
                    OriginCase{"nul_in_path", std::string("orvane://localhost/\0x", 21), false},
                    OriginCase{"non_ascii_host",
                               "orvane://l\xC3\xB6"
                               "calhost/",
                               false}),
    [](const testing::TestParamInfo<OriginCase>& case_info) { return std::string(case_info.param.name); });

// The scheme and host come from the arguments, not from the function. "HOME" matching "home" shows
// the case of the host argument is ignored too.
TEST(OriginOf, SchemeAndHostAreParameters) {
    EXPECT_TRUE(origin_of("app://localhost/", "app", "localhost").is_local());
    EXPECT_FALSE(origin_of("orvane://localhost/", "app", "localhost").is_local());
    EXPECT_TRUE(origin_of("orvane://home/", "orvane", "HOME").is_local());
    // Without an app scheme or host nothing is local.
    EXPECT_FALSE(origin_of("://localhost/", "", "localhost").is_local());
    // An empty app host gives no match, even for a URL whose authority is also empty.
    EXPECT_FALSE(origin_of("orvane:///", "orvane", "").is_local());
}

// An origin that was never decided reports not local, so it falls on the remote side of every
// is_local check.
TEST(CommandOrigin, UndecidedOriginIsRemote) { EXPECT_FALSE(CommandOrigin{}.is_local()); }

}  // namespace
}  // namespace bridge
