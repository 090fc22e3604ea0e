/*
 * Tests two helpers behind script messages that a web view posts. page_url_of_frame compares the
 * frame's request URL with its origin's scheme, host and port. It returns the request URL when the
 * three agree, otherwise an address rebuilt from the origin alone, or "null" for an opaque origin.
 * posted_parts splits a posted UTF-16 text into three parts at newlines through a search callback,
 * so the test can check every range the helper asks to search.
 */
#include "shell/cocoa/portable/script_message.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using shell::cocoa::FrameFacts;

// name also becomes the gtest parameter name through the lambda closing INSTANTIATE_TEST_SUITE_P,
// so each name must be unique and made only of letters, digits and underscores.
struct FrameCase {
    std::string name;
    FrameFacts frame;
    std::string expected;
};

// Names the case in CTest's listing instead of dumping its bytes.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class PageUrlOfFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(PageUrlOfFrame, TakesTheAddressTheOriginVouchesFor) {
    EXPECT_EQ(shell::cocoa::page_url_of_frame(GetParam().frame), GetParam().expected);
}

// FrameFacts is given as request URL, origin scheme, origin host and origin port. An origin port
// of 0, or one equal to the scheme's default, agrees with a URL that writes the default port or
// none. A user-information part before "@" is not taken as the host. A missing authority, an empty
// request or a port that is not a number all fall back to the origin.
INSTANTIATE_TEST_SUITE_P(
    Frames, PageUrlOfFrame,
    testing::Values(
        FrameCase{"app_origin_itself", {"app://localhost", "app", "localhost", 0}, "app://localhost"},
        FrameCase{"app_page_keeps_path_query_and_fragment",
                  {"app://localhost/index.html?x=1#top", "app", "localhost", 0},
                  "app://localhost/index.html?x=1#top"},
        FrameCase{"remote_page_keeps_its_address",
                  {"https://dash.example.com/home", "https", "dash.example.com", 0},
                  "https://dash.example.com/home"},
        FrameCase{"written_default_port_agrees_with_origin_port_zero",
                  {"https://dash.example.com:443/home", "https", "dash.example.com", 0},
                  "https://dash.example.com:443/home"},
        FrameCase{"origin_reporting_default_port_agrees_with_none_written",
                  {"http://dash.example.com/", "http", "dash.example.com", 80},
                  "http://dash.example.com/"},
        FrameCase{"scheme_and_host_compare_without_case",
                  {"HTTPS://Dash.Example.com/a", "https", "dash.example.com", 0},
                  "HTTPS://Dash.Example.com/a"},
        // The request says app, the document's origin says otherwise: the
        // origin decides, so the call is judged remote.
        FrameCase{"app_request_in_a_remote_document",
                  {"app://localhost/index.html", "https", "evil.example", 0},
                  "https://evil.example"},
        FrameCase{"remote_request_in_an_app_document",
                  {"https://dash.example.com/", "app", "localhost", 0},
                  "app://localhost"},
        FrameCase{
            "other_port_than_the_origin", {"https://a.example:8443/", "https", "a.example", 0}, "https://a.example"},
        FrameCase{"origin_port_written_when_not_default",
                  {"https://a.example/", "https", "a.example", 8443},
                  "https://a.example:8443"},
        FrameCase{"user_information_is_not_the_host",
                  {"app://localhost@evil.example/", "app", "evil.example", 0},
                  "app://localhost@evil.example/"},
        FrameCase{"no_request", {"", "app", "localhost", 0}, "app://localhost"},
        FrameCase{"opaque_origin", {"app://localhost/", "", "", 0}, "null"},
        FrameCase{"address_without_authority", {"about:blank", "app", "localhost", 0}, "app://localhost"},
        FrameCase{"ipv6_host_with_port", {"http://[::1]:8080/x", "http", "[::1]", 8080}, "http://[::1]:8080/x"},
        FrameCase{"port_that_is_no_number", {"app://localhost:x/", "app", "localhost", 0}, "app://localhost"}),
    [](const testing::TestParamInfo<FrameCase>& param_info) { return param_info.param.name; });

// lengths holds the expected length of each of the three parts, or nullopt when posted_parts
// refuses the text.
struct PostCase {
    std::u16string post;
    std::optional<std::vector<std::size_t>> lengths;
};

// The posted text is searched where the web view's string would be; a search
// outside [0, length) or past the header's bound would be a fault.
TEST(PostedParts, FindsTheThreePartsWithinTheirBounds) {
    // over is one past the longest header. In the 10000-unit case no second newline exists, yet
    // parts come back: the header is cut at over units, one more unit is passed as if it were the
    // separator, and the third part is 10000 - over - 1 long, so 1 + 1 + over + 1 + (10000 - over
    // - 1) = 10002 units in all.
    const std::size_t over = bridge::k_max_header_length + 1;
    // A header of exactly the maximum length is still found in full when a newline follows it.
    const std::u16string longest(bridge::k_max_header_length, u'h');
    // U+1F600 is a surrogate pair, so the first part counts 2 units. The third part "a\nb" keeps
    // any later newline. "u\nh" is refused because its header lacks a newline and falls short of
    // the bound.
    const PostCase cases[] = {
        {u"app://localhost/\n{\"id\":1}\n{}", std::vector<std::size_t>{16, 8, 2}},
        {u"\n\n", std::vector<std::size_t>{0, 0, 0}},
        {u"\U0001F600\n\u00e9\na\nb", std::vector<std::size_t>{2, 1, 3}},
        {u"u\n" + longest + u"\np", std::vector<std::size_t>{1, longest.size(), 1}},
        {u"u\n" + longest + u"h\np", std::vector<std::size_t>{1, over, 1}},
        {u"u\n" + std::u16string(10000, u'h'), std::vector<std::size_t>{1, over, 10000 - over - 1}},
        {u"u\nh", std::nullopt},
        {u"no line break", std::nullopt},
        {u"", std::nullopt},
    };
    for (const PostCase& c : cases) {
        std::vector<std::size_t> spans;
        // The callback stands in for the web view's string search. It returns the absolute index
        // of the first newline in [from, to), or nothing, and records each span's length.
        const auto parts = shell::cocoa::posted_parts(c.post.size(), [&](std::size_t from, std::size_t to) {
            EXPECT_LE(from, to);
            EXPECT_LE(to, c.post.size());
            spans.push_back(to - from);
            const std::size_t found = c.post.substr(from, to - from).find(u'\n');
            return found == std::u16string::npos ? std::optional<std::size_t>()
                                                 : std::optional<std::size_t>(from + found);
        });
        // The label is the first 20 code units at most, each turned into a char. The min keeps
        // short texts from running past their end.
        const std::string name(c.post.begin(),
                               c.post.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(c.post.size(), 20)));
        ASSERT_EQ(parts.has_value(), c.lengths.has_value()) << name;
        // The header is looked for only as far as the bridge reads one.
        if (spans.size() > 1) {
            // The second search looks for the header's end. It may reach one unit past the longest
            // header, which is enough to tell whether a newline ends the header within the bound.
            EXPECT_LE(spans[1], bridge::k_max_header_length + 1) << name;
        }
        // One search finds each of the two separators. The third part is simply whatever follows,
        // so a third search would be a fault.
        EXPECT_LE(spans.size(), 2u) << name;
        if (!parts) continue;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*parts)[i].length, (*c.lengths)[i]) << name << " part " << i;
    }
}

}  // namespace
