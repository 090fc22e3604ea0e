/*
 * Tests the pieces a page message passes through: the JSON depth check, bytes payload decoding,
 * header parsing, the shape and length checks on a posted call, and the answer sent back. One test
 * ties the message limit to the largest image file as base64 and checks the bridge script declares
 * the same limits. Another checks that stderr receives a line for each message dropped for length
 * and nothing for one dropped for its shape.
 */
#include "bridge/routing/bridge_message.hpp"
#include "shell/families/image_family.hpp"
#include "bridge_scripts.hpp"

#include <gtest/gtest.h>

namespace bridge {
namespace {

struct DepthCase {
    const char* text;
    std::size_t max;
    bool within;
};

// Brackets inside strings are ignored, and an escaped quote does not end a string. In R"(["\\",
// [[]]])" the escaped backslash leaves the quote free to close the string, so [[]] nests inside
// the outer array to depth 3, above 2. Unmatched closing brackets as in "]]]][" do not push the
// count past 1.
TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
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
    for (const auto& c : cases) EXPECT_EQ(json_depth_within(c.text, c.max), c.within) << c.text;
}

// Only padded standard base64 is taken. "/+8=" gives the bits 111111 111110 111100, i.e. bytes
// 0xff 0xef. Refused inputs cover a bad length, too much padding, padding inside the text or at
// its start, the URL-safe "-_" letters and a space.
TEST(BytesPayload, DecodesStandardBase64AndRefusesAnythingElse) {
    const std::pair<const char*, std::vector<std::uint8_t>> valid[] = {
        {"", {}}, {"AA==", {0}}, {"AAE=", {0, 1}}, {"AAEC", {0, 1, 2}}, {"/+8=", {0xff, 0xef}},
    };
    for (const auto& [text, bytes] : valid) {
        // The first argument true selects a bytes payload.
        auto payload = read_payload(true, text);
        ASSERT_TRUE(payload) << text;
        EXPECT_EQ(*payload->bytes(), bytes) << text;
    }
    for (const char* invalid : {"A", "AA=", "A===", "AA==AA==", "AB-_", "AA =", "=AAA"}) {
        EXPECT_FALSE(read_payload(true, invalid)) << invalid;
    }
}

// A missing "bytes" field reads as false.
TEST(Header, ReadsTheFieldsTheTransportSends) {
    struct Case {
        Json header;
        bool is_bytes;
    };
    const Case cases[] = {
        {{{"key", "k"}, {"id", 3}, {"cmd", "plugin:app|name"}, {"bytes", false}}, false},
        {{{"key", "k"}, {"id", 3}, {"cmd", "plugin:app|name"}, {"bytes", true}}, true},
        {{{"key", "k"}, {"id", 3}, {"cmd", "plugin:app|name"}}, false},
    };
    for (const Case& c : cases) {
        auto header = read_bridge_header(c.header.dump());
        ASSERT_TRUE(header) << header.error();
        EXPECT_EQ(header->key, "k");
        EXPECT_EQ(header->id, 3u);
        EXPECT_EQ(header->command, "plugin:app|name");
        EXPECT_EQ(header->is_bytes, c.is_bytes) << c.header.dump();
    }
    // False selects a JSON payload parsed from the text.
    auto payload = read_payload(false, R"({"a":1})");
    ASSERT_TRUE(payload);
    EXPECT_EQ(*payload->json(), (Json{{"a", 1}}));
}

// Refused: empty or non-JSON text, missing or mistyped fields, a negative or fractional id,
// trailing text after the object, an array, and a header nested 300 deep.
TEST(Header, RefusesWhatCannotBeAnswered) {
    const std::string cases[] = {
        "",
        "app://localhost/",
        R"({"url":"app://localhost/","message":"{}"})",
        R"({"key":"k","cmd":"c"})",
        R"({"key":"k","cmd":"c","id":-1})",
        R"({"key":"k","cmd":"c","id":1.5})",
        R"({"key":1,"cmd":"c","id":1})",
        R"({"key":"k","cmd":5,"id":1})",
        R"({"key":"k","cmd":"c","id":1,"bytes":"true"})",
        R"({"key":"k","cmd":"c","id":1}{)",
        "[]",
        // Two headers: the second line of a header is never read as the first.
        "u\n{\"key\":\"k\",\"cmd\":\"c\",\"id\":1}",
        std::string(300, '[') + std::string(300, ']'),
    };
    for (const std::string& header : cases) EXPECT_FALSE(read_bridge_header(header)) << header.substr(0, 60);
}

// Each part is a flag for being a string plus its length. Exactly the limit passes (20 + 100 +
// room − 120 = room), and one more character fails, even when the first part holds it. A wrong
// part count or a non-string part is dropped without any line.
TEST(PostedCall, OnlyThreeStringsWithinTheLimitsAreCopied) {
    const std::size_t header_max = k_max_header_length;
    const std::size_t room = k_max_envelope_length - 2;  // what the three parts may hold together
    struct Case {
        const char* name;
        std::vector<PostedPart> parts;
        bool accepted;
        const char* line;
    };
    const Case cases[] = {
        {"small", {{true, 20}, {true, 90}, {true, 7}}, true, ""},
        {"empty_strings", {{true, 0}, {true, 0}, {true, 0}}, true, ""},
        {"longest_header", {{true, 20}, {true, header_max}, {true, 7}}, true, ""},
        {"header_one_too_long",
         {{true, 20}, {true, header_max + 1}, {true, 7}},
         false,
         "page bridge: dropped a message whose header is longer than 4096 characters\n"},
        {"exactly_the_limit", {{true, 20}, {true, 100}, {true, room - 120}}, true, ""},
        {"one_over_the_limit",
         {{true, 20}, {true, 100}, {true, room - 119}},
         false,
         "page bridge: dropped a message longer than 100663296 characters\n"},
        {"address_counts",
         {{true, room}, {true, 1}, {true, 0}},
         false,
         "page bridge: dropped a message longer than 100663296 characters\n"},
        {"a_part_no_string", {{true, 20}, {false, 0}, {true, 7}}, false, ""},
        {"two_parts", {{true, 20}, {true, 90}}, false, ""},
        {"four_parts", {{true, 20}, {true, 90}, {true, 7}, {true, 1}}, false, ""},
        {"nothing", {}, false, ""},
    };
    for (const Case& c : cases) {
        // Captures what accept_posted_call writes, so each case must print its expected line
        // exactly, or nothing at all.
        testing::internal::CaptureStderr();
        EXPECT_EQ(accept_posted_call(c.parts), c.accepted) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
    }
}

// A 64 MiB image file, the largest the image family reads, travels as a
// base64 bytes payload: its message and the page's address must fit too.
TEST(Limits, TheLimitCarriesTheLargestImageAsBytes) {
    // Base64 turns every started 3-byte group into 4 characters. For example, 4 bytes give (4 + 2)
    // / 3 * 4 = 8.
    const std::size_t base64_length = (shell::k_max_image_file_bytes + 2) / 3 * 4;
    EXPECT_GE(k_max_envelope_length, base64_length + 64 * 1024);
    // The bridge's script world refuses at the same lengths as the native side.
    for (const std::string& declared : {"const maxEnvelopeLength = " + std::to_string(k_max_envelope_length) + ";",
                                        "const maxHeaderLength = " + std::to_string(k_max_header_length) + ";"}) {
        // The script must contain the exact declaration text, so a changed number or reformatted
        // line in either place fails here.
        EXPECT_NE(std::string_view(scripts::bridge_isolated).find(declared), std::string_view::npos) << declared;
    }
}

TEST(Answer, CarriesTheIdAndSurvivesInvalidUtf8) {
    // Object keys come out in sorted order, as "a" before "b" shows. The invalid byte 0xff becomes
    // U+FFFD (EF BF BD), and UINT64_MAX prints in full.
    EXPECT_EQ(bridge_answer(9, true, Json("ok")), R"({"id":9,"ok":true,"value":"ok"})");
    EXPECT_EQ(bridge_answer(1, false, Json(std::string("bad \xff byte"))),
              "{\"id\":1,\"ok\":false,\"value\":\"bad \xef\xbf\xbd byte\"}");
    EXPECT_EQ(bridge_answer(UINT64_MAX, true, Json{{"b", nullptr}, {"a", Json::array({1, "x"})}}),
              R"({"id":18446744073709551615,"ok":true,"value":{"a":[1,"x"],"b":null}})");
}

}  // namespace
}  // namespace bridge
