#include "content/resolve.hpp"
#include "content/serve.hpp"

#include "tests/unit/content/brotli_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

using content::Header;
using content::HttpResponse;
using content::serve_app_request;
using content_test::FixtureTable;
using content_test::text_of;

constexpr std::string_view k_origin = "orvane://localhost";
constexpr std::string_view k_loader = "<!DOCTYPE html>\n<p>Loading\xE2\x80\xA6</p>\n";

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void expect_no_policy_header(const HttpResponse& response) {
    for (const Header& header : response.headers) {
        EXPECT_NE(lower(header.first), "content-security-policy");
    }
}

std::vector<Header> headers_200(std::string_view type) {
    return {{"Access-Control-Allow-Origin", std::string(k_origin)}, {"content-type", std::string(type)}};
}

std::vector<Header> headers_500() {
    return {{"content-type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(k_origin)}};
}

HttpResponse serve(FixtureTable& fixture, std::string_view url) {
    return serve_app_request(fixture.table(), url, k_origin, k_origin);
}

struct ServeCase {
    std::string_view url;
    std::string_view body;
    std::string_view type;
};

// The app's own table: the loader page is the only entry, and every address
// on the app scheme is answered with it.
TEST(ServeAppRequest, EveryAddressYieldsTheLoaderPage) {
    FixtureTable fixture;
    fixture.page("/index.html", k_loader);
    const ServeCase cases[] = {
        {"orvane://localhost", k_loader, "text/html"},
        {"orvane://localhost/", k_loader, "text/html"},
        {"orvane://localhost/index.html", k_loader, "text/html"},
        {"orvane://localhost/index.html?x=1#top", k_loader, "text/html"},
        {"orvane://localhost#top", k_loader, "text/html"},
        {"orvane://localhost?a=/logo.svg", k_loader, "text/html"},
        {"orvane://localhost/index", k_loader, "text/html"},  // via "/index.html"
        {"orvane://localhost/docs/", k_loader, "text/html"},  // final fallback
        {"orvane://localhost/%69ndex.html", k_loader, "text/html"},
        {"orvane://localhost/%2Findex.html", k_loader, "text/html"},
        {"orvane://localhost/dashboard/settings", k_loader, "text/html"},
        {"orvane://localhost/logo.svg", k_loader, "image/svg+xml"},  // the extension decides
        {"orvane://localhost/logo.svg?v=2", k_loader, "image/svg+xml"},
        {"orvane://localhost/app.js", k_loader, "text/html"},     // sniffed before the extension
        {"orvane://other-host/logo.svg", k_loader, "text/html"},  // path counts as empty
        {"orvane://other-host", k_loader, "text/html"},
    };
    for (const ServeCase& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse response = serve(fixture, c.url);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(text_of(response.body), c.body);
        EXPECT_EQ(response.headers, headers_200(c.type));
        expect_no_policy_header(response);
    }
}

TEST(ServeAppRequest, FallbackChainOrder) {
    FixtureTable fixture;
    fixture.page("/index.html", k_loader)
        .page("/a", "raw a")
        .page("/a.html", "<p>a.html</p>")
        .page("/a/index.html", "<p>a/index.html</p>")
        .page("/b.html", "<p>b.html</p>")
        .page("/b/index.html", "<p>b/index.html</p>")
        .page("/c/index.html", "<p>c/index.html</p>")
        .page("/d.txt/index.html", "plain d");
    const ServeCase cases[] = {
        {"orvane://localhost/a", "raw a", "text/html"},  // path "a" is its own extension: not in the table
        {"orvane://localhost/a.html", "<p>a.html</p>", "text/html"},
        {"orvane://localhost/a/", "raw a", "text/html"},
        {"orvane://localhost/a/index", "<p>a/index.html</p>", "text/html"},
        {"orvane://localhost/b", "<p>b.html</p>", "text/html"},
        {"orvane://localhost/c", "<p>c/index.html</p>", "text/html"},
        {"orvane://localhost/c/", "<p>c/index.html</p>", "text/html"},
        {"orvane://localhost/d.txt", "plain d", "text/plain"},  // typed by the requested path, not the key
        {"orvane://localhost/e", k_loader, "text/html"},
        {"orvane://localhost/A", k_loader, "text/html"},
    };
    for (const ServeCase& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse response = serve(fixture, c.url);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(text_of(response.body), c.body);
        EXPECT_EQ(response.headers, headers_200(c.type));
    }
}

struct FailureCase {
    std::string_view url;
    std::string_view body;
};

// Without "/index.html" in the table the chain can end empty-handed; the
// failure text shows the path after decoding, less one leading "/".
TEST(ServeAppRequest, MissingAssetFailsWithThePathAfterDecoding) {
    FixtureTable fixture;
    fixture.page("/other.html", "<p>other</p>");
    const FailureCase cases[] = {
        {"orvane://localhost/dashboard/settings", "asset not found: dashboard/settings"},
        {"orvane://localhost", "asset not found: index.html"},
        {"orvane://localhost/", "asset not found: index.html"},
        {"orvane://localhost/index.html?x=1", "asset not found: index.html"},
        {"orvane://elsewhere/x", "asset not found: index.html"},
        {"orvane://localhost/docs/", "asset not found: docs"},
        {"orvane://localhost//x", "asset not found: /x"},
        {"orvane://localhost/%", "asset not found: %"},
        {"orvane://localhost/%4", "asset not found: %4"},
        {"orvane://localhost/%zz", "asset not found: %zz"},
        {"orvane://localhost/%4g%g4", "asset not found: %4g%g4"},
        {"orvane://localhost/%%41", "asset not found: %A"},
        {"orvane://localhost/%2541", "asset not found: %41"},  // decoded once only
        {"orvane://localhost/a+b%20c", "asset not found: a+b c"},
        {"orvane://localhost/%c3%A9t%C3%a9", "asset not found: \xC3\xA9t\xC3\xA9"},
        {"orvane://localhost/%E2%82", "asset not found: \xEF\xBF\xBD"},
        {"orvane://localhost/%E2%82x", "asset not found: \xEF\xBF\xBDx"},
        {"orvane://localhost/%C0%AF", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"orvane://localhost/%ED%A0%80", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"orvane://localhost/%F4%90%80%80", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"orvane://localhost/%F0%9F%98", "asset not found: \xEF\xBF\xBD"},
        {"orvane://localhost/%F0%9F%98%80", "asset not found: \xF0\x9F\x98\x80"},
        {"orvane://localhost/%FF%FE", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"orvane://localhost/%00", std::string_view("asset not found: \0", 18)},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse response = serve(fixture, c.url);
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(text_of(response.body), c.body);
        EXPECT_EQ(response.headers, headers_500());
    }
}

TEST(ServeAppRequest, HeadersInOrderWithExtraHeadersOnlyOnSuccess) {
    FixtureTable fixture;
    fixture.page("/index.html", k_loader);
    const std::vector<Header> extra = {{"X-Frame-Options", "DENY"}, {"Cache-Control", "no-store"}};
    const std::string_view window_origin = "https://example.com:8443";

    const HttpResponse ok = serve_app_request(fixture.table(), "orvane://localhost/", k_origin, window_origin, extra);
    const std::vector<Header> expected_ok = {{"X-Frame-Options", "DENY"},
                                             {"Cache-Control", "no-store"},
                                             {"Access-Control-Allow-Origin", "https://example.com:8443"},
                                             {"content-type", "text/html"}};
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.headers, expected_ok);

    FixtureTable empty;
    const HttpResponse failed = serve_app_request(empty.table(), "orvane://localhost/", k_origin, window_origin, extra);
    const std::vector<Header> expected_failed = {{"content-type", "text/plain"},
                                                 {"Access-Control-Allow-Origin", "https://example.com:8443"}};
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.headers, expected_failed);
    EXPECT_EQ(text_of(failed.body), "asset not found: index.html");
}

TEST(ServeAppRequest, HtmlEntriesAreServedAsRepairedUtf8OtherEntriesAsStored) {
    constexpr std::string_view stored = "<p>\xC3\x28 \xF0\x9F\x98 \xE2\x82\xAC \xC0\x80 \xFF</p>";
    constexpr std::string_view repaired =
        "<p>\xEF\xBF\xBD( \xEF\xBF\xBD \xE2\x82\xAC \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD</p>";
    FixtureTable fixture;
    fixture.page("/index.html", stored).page("/raw.bin", stored).page("/page", stored);

    const HttpResponse html = serve(fixture, "orvane://localhost/");
    EXPECT_EQ(text_of(html.body), repaired);
    const HttpResponse raw = serve(fixture, "orvane://localhost/raw.bin");
    EXPECT_EQ(text_of(raw.body), stored);
    EXPECT_EQ(raw.headers, headers_200("text/html"));  // "<p>" sniffs as HTML
    // The key that matched decides, not the path: "/page" is not an .html key.
    EXPECT_EQ(text_of(serve(fixture, "orvane://localhost/page").body), stored);
}

TEST(ServeAppRequest, CorruptEntryFallsThroughToTheNextKey) {
    FixtureTable fixture;
    fixture.raw("/page", {0xFF, 0xFF, 0xFF, 0xFF})
        .raw("/page.html", content_test::bytes_of("<p>stored without compression</p>"))
        .page("/page/index.html", "<p>page index</p>")
        .page("/index.html", k_loader)
        .raw("/broken.html", {0x1B});
    EXPECT_EQ(text_of(serve(fixture, "orvane://localhost/page").body), "<p>page index</p>");
    EXPECT_EQ(text_of(serve(fixture, "orvane://localhost/broken.html").body), k_loader);

    FixtureTable only_corrupt;
    only_corrupt.raw("/index.html", {0x1B, 0x03});
    const HttpResponse failed = serve(only_corrupt, "orvane://localhost/x");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(text_of(failed.body), "asset not found: x");
    EXPECT_EQ(failed.headers, headers_500());
}

// A megabyte of escapes, held in a buffer of exactly its size so that a read
// past its end is caught under the address sanitiser.
TEST(ServeAppRequest, VeryLongPathIsHandledWithinItsBytes) {
    std::string url(k_origin);
    url += '/';
    const std::size_t repeats = 350 * 1024;
    for (std::size_t i = 0; i < repeats; ++i) {
        url += "%41";
    }
    url += "%4";
    const auto exact = std::make_unique_for_overwrite<char[]>(url.size());
    std::copy(url.begin(), url.end(), exact.get());
    const std::string_view view(exact.get(), url.size());

    FixtureTable with_loader;
    with_loader.page("/index.html", k_loader);
    const HttpResponse ok = serve(with_loader, view);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(text_of(ok.body), k_loader);

    FixtureTable without_loader;
    without_loader.page("/x.html", "x");
    const HttpResponse failed = serve(without_loader, view);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(text_of(failed.body), "asset not found: " + std::string(repeats, 'A') + "%4");

    // Resolution straight from such a buffer, with escapes cut off at its end.
    const std::string_view path = view.substr(k_origin.size());
    const auto resolved = content::resolve_content(without_loader.table(), path);
    ASSERT_FALSE(resolved.ok());
    EXPECT_EQ(resolved.error().size(), std::string_view("asset not found: ").size() + repeats + 2);
    for (std::string_view tail : {"/%", "/%4", "/%E2%82", "/%F0", "/%F0%9F%98", "/"}) {
        SCOPED_TRACE(tail);
        const auto buffer = std::make_unique_for_overwrite<char[]>(tail.size());
        std::copy(tail.begin(), tail.end(), buffer.get());
        EXPECT_FALSE(content::resolve_content(without_loader.table(), std::string_view(buffer.get(), tail.size())));
    }
}

TEST(RequestPath, CutsQueryAndFragmentThenTheOrigin) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"orvane://localhost", ""},
        {"orvane://localhost/", "/"},
        {"orvane://localhost/a/b?c=d/e#f", "/a/b"},
        {"orvane://localhost/a#b?c", "/a"},
        {"orvane://localhost?x", ""},
        {"orvane://other/a", ""},
        {"orvane://local", ""},
        {"https://localhost/a", ""},
        {"", ""},
    };
    for (const auto& [url, path] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(content::request_path(url, k_origin), path);
    }
}

TEST(WindowOrigin, SchemeHostAndPortOrNull) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"orvane://localhost", "orvane://localhost"},
        {"orvane://localhost/index.html?x=1#top", "orvane://localhost"},
        {"orvane://localhost:", "orvane://localhost"},
        {"https://example.com:8443/a/b", "https://example.com:8443"},
        {"HTTPS://Example.COM/", "https://example.com"},
        {"https://example.com:443/", "https://example.com"},
        {"http://example.com:0080/", "http://example.com"},
        {"http://example.com:443/", "http://example.com:443"},
        {"http://user:secret@host:8080/p", "http://host:8080"},
        {"http://[::1]:3000/x", "http://[::1]:3000"},
        {"http://[::1]/x", "http://[::1]"},
        {"http://host:99999/", "null"},
        {"http://host:8a/", "null"},
        {"data:text/html,<p>hi</p>", "null"},
        {"DATA:text/plain,x", "null"},
        {"file:///etc/hosts", "null"},
        {"about:blank", "null"},
        {"mailto:someone@example.com", "null"},
        {"no scheme", "null"},
        {"://host", "null"},
        {"", "null"},
    };
    for (const auto& [address, origin] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(content::window_origin_for(address), origin);
    }
}

TEST(HeaderValue, PrintableAsciiAndTabOnly) {
    const std::pair<std::string_view, bool> cases[] = {
        {"text/html", true},    {"", true},
        {" ~", true},           {"a\tb", true},
        {"a\nb", false},        {"a\rb", false},
        {"\x1F", false},        {"\x7F", false},
        {"caf\xC3\xA9", false}, {std::string_view("a\0b", 3), false},
    };
    for (const auto& [value, printable] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(content::header_value_is_printable(value), printable);
    }
}

}  // namespace
