#include "shell/cocoa/portable/script_message.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using shell::cocoa::FrameFacts;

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
        FrameCase{"other_port_than_the_origin", {"https://a.example:8443/", "https", "a.example", 0}, "https://a.example"},
        FrameCase{"origin_port_written_when_not_default",
                  {"https://a.example/", "https", "a.example", 8443},
                  "https://a.example:8443"},
        FrameCase{"user_information_is_not_the_host",
                  {"app://localhost@evil.example/", "app", "evil.example", 0},
                  "app://localhost@evil.example/"},
        FrameCase{"no_request", {"", "app", "localhost", 0}, "app://localhost"},
        FrameCase{"opaque_origin", {"app://localhost/", "", "", 0}, "null"},
        FrameCase{"address_without_authority", {"about:blank", "app", "localhost", 0}, "app://localhost"},
        FrameCase{"ipv6_host_with_port",
                  {"http://[::1]:8080/x", "http", "[::1]", 8080},
                  "http://[::1]:8080/x"},
        FrameCase{"port_that_is_no_number", {"app://localhost:x/", "app", "localhost", 0}, "app://localhost"}),
    [](const testing::TestParamInfo<FrameCase>& param_info) { return param_info.param.name; });

}  // namespace
