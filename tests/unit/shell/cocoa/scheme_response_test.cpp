/*
 * Tests two helpers that answer a custom-scheme request. is_valid_uri accepts only text in the
 * generic URI syntax. response_header_fields turns an HttpResponse into the header list to send.
 * In every header case the body's byte count comes last as content-length and any content-length
 * the response carried is dropped. Values holding a newline or non-ASCII bytes are left out, and
 * names repeated in any letter case are joined with ", " under the first spelling, in the first
 * one's place.
 */
#include "shell/cocoa/portable/scheme_response.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::Header;
using content::HttpResponse;

TEST(IsValidUri, TakesAddressesOfTheGenericSyntax) {
    // "a:" shows that a one-letter scheme with nothing after the colon is enough, and "app+x.y-z"
    // that a scheme may hold +, . and - after its first letter.
    for (const char* text : {"app://localhost", "app://localhost/index.html?x=1#top", "app://localhost/%69ndex.html",
                             "app://localhost/a;b=c,d!$&'()*+~_-.", "app+x.y-z:opaque", "a:"}) {
        EXPECT_TRUE(shell::cocoa::is_valid_uri(text)) << text;
    }
}

TEST(IsValidUri, RefusesWhatNoUriHolds) {
    // Refused are a missing or empty scheme, a scheme starting with a digit or holding an
    // underscore, a space, a percent sign not followed by two hex digits, raw non-ASCII bytes, and
    // the characters ", <, >, \, { and }.
    for (const char* text :
         {"", "localhost/index.html", ":no-scheme", "1app://localhost", "a_p://localhost", "app://localhost/a b",
          "app://localhost/%zz", "app://localhost/%4", "app://localhost/%", "app://localhost/\xc3\xa9",
          "app://localhost/\"q\"", "app://localhost/<x>", "app://localhost/a\\b", "app://localhost/{x}"}) {
        EXPECT_FALSE(shell::cocoa::is_valid_uri(text)) << text;
    }
}

TEST(ResponseHeaderFields, AddsTheBodyLengthAfterTheResponsesHeadersInOrder) {
    // Fields in order are status, headers and body bytes. The 2135-byte body gives the header
    // value "2135".
    const HttpResponse response{200,
                                {{"Access-Control-Allow-Origin", "app://localhost"}, {"content-type", "text/html"}},
                                std::vector<std::uint8_t>(2135, 'x')};
    EXPECT_EQ(shell::cocoa::response_header_fields(response),
              (std::vector<Header>{{"Access-Control-Allow-Origin", "app://localhost"},
                                   {"content-type", "text/html"},
                                   {"content-length", "2135"}}));
}

TEST(ResponseHeaderFields, AnEmptyBodyHasLengthZero) {
    EXPECT_EQ(shell::cocoa::response_header_fields(HttpResponse{500, {}, {}}),
              (std::vector<Header>{{"content-length", "0"}}));
}

TEST(ResponseHeaderFields, TheBodysOwnLengthReplacesAnyTheResponseCarries) {
    // "Content-Length" differs from the added name only in case, yet it is still removed.
    const HttpResponse response{200, {{"Content-Length", "99"}, {"content-type", "text/plain"}}, {'a', 'b', 'c'}};
    EXPECT_EQ(shell::cocoa::response_header_fields(response),
              (std::vector<Header>{{"content-type", "text/plain"}, {"content-length", "3"}}));
}

TEST(ResponseHeaderFields, LeavesOutValuesThatAreNotPrintable) {
    // The tab is kept, while the newline and the two UTF-8 bytes of é each remove their whole
    // header.
    const HttpResponse response{
        200, {{"X-Tab", "a\tb"}, {"X-Line", "a\nb"}, {"X-Byte", "caf\xc3\xa9"}, {"X-Plain", "ok"}}, {}};
    EXPECT_EQ(shell::cocoa::response_header_fields(response),
              (std::vector<Header>{{"X-Tab", "a\tb"}, {"X-Plain", "ok"}, {"content-length", "0"}}));
}

TEST(ResponseHeaderFields, JoinsRepeatedNamesUnderTheFirst) {
    // "vary" and "VARY" are folded into the first "Vary", which keeps its spelling and its place
    // ahead of "X-A".
    const HttpResponse response{200, {{"Vary", "Origin"}, {"X-A", "1"}, {"vary", "Accept"}, {"VARY", "Cookie"}}, {}};
    EXPECT_EQ(shell::cocoa::response_header_fields(response),
              (std::vector<Header>{{"Vary", "Origin, Accept, Cookie"}, {"X-A", "1"}, {"content-length", "0"}}));
}

}  // namespace
