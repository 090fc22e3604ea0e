/*
 * Checks the native side of the page bridge: the bracket-depth guard, base64 bytes payloads,
 * reading the envelope a page's message comes in (an address line, a line break, then a JSON
 * object with key, id, cmd and args), the envelope limit against the largest image, and the JSON
 * text of an answer. Each test feeds literal inputs to the shell's readers and compares the fields
 * it gets back. Refused inputs are only checked for refusal, never for their error text.
 */
#include "shell/bridge_message.hpp"
#include "shell/families/image_family.hpp"
#include "shell_scripts.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using bridge::Json;

// One input for json_depth_within: the text, the deepest nesting allowed, and whether the text
// should count as within it.
struct DepthCase {
    const char* text;
    std::size_t max;
    bool within;
};

TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
    // Brackets inside string literals do not count, and an escaped quote does not end a string. An
    // escaped backslash lets the next quote end it, so in ["\\", [[]]] the inner brackets reach
    // depth 3, which is over 2. In "]]]][" only the one '[' opens a level, so it stays within 1.
    const DepthCase cases[] = {
        {"[]", 1, true},
        {"[[]]", 1, false},
        {R"({"a":{"b":[1]}})", 3, true},
        {R"({"a":{"b":[1]}})", 2, false},
        {R"(["[[[[[[", "{{{{"])", 1, true},
        {R"(["\"[[[[", 1])", 1, true},
        {R"(["\\", [[]]])", 2, false},
        {"]]]][", 1, true},
    };
    // Each failure message names the text that failed.
    for (const auto& c : cases) EXPECT_EQ(json_depth_within(c.text, c.max), c.within) << c.text;
}

// A request marked as bytes whose payload is the given base64 text, the fields these tests set for
// read_payload.
BridgeRequest bytes_request(std::string base64) {
    BridgeRequest request;
    request.is_bytes = true;
    request.payload_text = std::move(base64);
    return request;
}

TEST(BytesPayload, DecodesStandardBase64AndRefusesAnythingElse) {
    // Padding follows the standard alphabet's rules: "==" after one byte, "=" after two, none
    // after three. "/+8=" exercises the '/' and '+' characters.
    const std::pair<const char*, std::vector<std::uint8_t>> valid[] = {
        {"", {}},
        {"AA==", {0}},
        {"AAE=", {0, 1}},
        {"AAEC", {0, 1, 2}},
        {"/+8=", {0xff, 0xef}},
    };
    for (const auto& [text, bytes] : valid) {
        auto payload = read_payload(bytes_request(text));
        ASSERT_TRUE(payload) << text;
        EXPECT_EQ(*payload->bytes(), bytes) << text;
    }
    // Refused inputs are a length that is not a multiple of four, too much padding, padding in the
    // middle, the URL-safe '-' and '_', a space, and a leading '='.
    for (const char* invalid : {"A", "AA=", "A===", "AA==AA==", "AB-_", "AA =", "=AAA"}) {
        EXPECT_FALSE(read_payload(bytes_request(invalid))) << invalid;
    }
}

TEST(Envelope, ReadsTheFieldsTheTransportSends) {
    // args travels as a JSON string inside the message; read_payload parses it into an object.
    const Json message = {{"key", "k"}, {"id", 3}, {"cmd", "plugin:app|name"}, {"args", R"({"a":1})"}};
    // The envelope is the page address, one line break, then the message as JSON text.
    auto request = read_bridge_request("app://localhost/\n" + message.dump());
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->page_url, "app://localhost/");
    EXPECT_EQ(request->key, "k");
    EXPECT_EQ(request->id, 3u);
    EXPECT_EQ(request->command, "plugin:app|name");
    auto payload = read_payload(*request);
    ASSERT_TRUE(payload);
    EXPECT_EQ(*payload->json(), (Json{{"a", 1}}));
}

TEST(Envelope, RefusesWhatCannotBeAnswered) {
    // In order: no line break; JSON but no address line; no id; a negative id; a key that is not a
    // string; an array instead of an object; an empty message; an empty envelope.
    const char* cases[] = {
        "app://localhost/",
        R"({"url":"app://localhost/","message":"{}"})",
        "u\n{\"key\":\"k\",\"cmd\":\"c\"}",
        "u\n{\"key\":\"k\",\"cmd\":\"c\",\"id\":-1}",
        "u\n{\"key\":1,\"cmd\":\"c\",\"id\":1}",
        "u\n[]",
        "u\n",
        "",
    };
    for (const char* envelope : cases) EXPECT_FALSE(read_bridge_request(envelope)) << envelope;
}

TEST(Envelope, TheAddressEndsAtTheFirstLineBreak) {
    // The newline inside args is an escaped "\n" in the JSON text, so the message itself holds no
    // raw line break.
    const std::string message = R"({"key":"k","id":3,"cmd":"c","args":"{\"a\":\"x\\ny\"}"})";
    auto request = read_bridge_request("https://dashboard.example/\n" + message);
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->page_url, "https://dashboard.example/");
    // A page's own message cannot hold a second address line: raw line breaks are no JSON.
    EXPECT_FALSE(read_bridge_request("https://dashboard.example/\napp://localhost/\n" + message));
}

// A 64 MiB image file, the largest the image family reads, travels as a
// base64 bytes payload: its message and the page's address must fit too.
TEST(Envelope, TheLimitCarriesTheLargestImageAsBytes) {
    // Base64 turns every started group of 3 bytes into 4 characters. For example, 4 bytes gives (4
    // + 2) / 3 * 4 = 8.
    const std::size_t base64_length = (k_max_image_file_bytes + 2) / 3 * 4;
    // The 64 KiB beyond the encoded image leaves room for the rest of the message and the address
    // line.
    EXPECT_GE(k_max_envelope_length, base64_length + 64 * 1024);
    // The bridge's script world refuses at the same length as the native side.
    const std::string declared = "const maxEnvelopeLength = " + std::to_string(k_max_envelope_length) + ";";
    // The page script must contain the same number as a literal declaration, so both sides refuse
    // at one length.
    EXPECT_NE(std::string_view(scripts::bridge_isolated).find(declared), std::string_view::npos);
}

TEST(Answer, CarriesTheIdAndSurvivesInvalidUtf8) {
    // Keys come out in the order id, ok, value.
    EXPECT_EQ(bridge_answer(9, true, Json("ok")), R"({"id":9,"ok":true,"value":"ok"})");
    // The lone 0xff byte comes out as U+FFFD (EF BF BD), so building the answer does not fail.
    EXPECT_EQ(bridge_answer(1, false, Json(std::string("bad \xff byte"))),
              "{\"id\":1,\"ok\":false,\"value\":\"bad \xef\xbf\xbd byte\"}");
}

}  // namespace
}  // namespace shell
