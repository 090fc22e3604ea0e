/*
 * Checks the argument readers of CommandArgs against one JSON payload that holds each kind of
 * value, and pins the exact refusal text each reader gives. A parameterised suite pairs a payload,
 * a reader and a key with the expected text. Every case goes through read_error, so all readers
 * share one test body. Each refusal starts with the key and the command name and then gives the
 * reason. Further tests cover a bytes payload refusing every read, optional readers treating
 * absent and null keys as nothing, a signed integer reading as unsigned, the text helpers, and the
 * raw value reader telling a present null from a missing key.
 */
#include "bridge/command_args.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace bridge {
namespace {

// Every reader, so one case can name the reader it goes through.
enum class Read { string, boolean, number, unsigned_integer, integer, value };

// Turns any reader's result into one string so a case compares only text: "<ok>" when the read
// succeeded, otherwise the reader's error. Successful values are dropped here, so a refusal case
// that unexpectedly reads fine fails showing "<ok>" instead of a value.
std::string read_error(const CommandArgs& args, Read read, const std::string& key) {
    switch (read) {
        case Read::string: {
            auto r = args.string(key);
            return r ? "<ok>" : r.error();
        }
        case Read::boolean: {
            auto r = args.boolean(key);
            return r ? "<ok>" : r.error();
        }
        case Read::number: {
            auto r = args.number(key);
            return r ? "<ok>" : r.error();
        }
        case Read::unsigned_integer: {
            auto r = args.unsigned_integer(key);
            return r ? "<ok>" : r.error();
        }
        case Read::integer: {
            auto r = args.integer(key);
            return r ? "<ok>" : r.error();
        }
        case Read::value: {
            auto r = args.value(key);
            return r ? "<ok>" : r.error();
        }
    }
    // The switch returns for all six enumerators; this line only gives the function a return on
    // every path, since control can leave a switch on an enum whose value matches no case.
    return "<unreachable>";
}

// One refusal case. name becomes the gtest case suffix, body is the JSON the payload wraps, read
// and key pick which reader runs on which key, and expected is the whole error text.
struct RefusalCase {
    const char* name;
    Json body;
    Read read;
    const char* key;
    const char* expected;
};

class ArgumentRefusal : public testing::TestWithParam<RefusalCase> {};

// Every case runs under the command "open", which is why every expected text names command `open`
// whatever the key.
TEST_P(ArgumentRefusal, GivesTheExactText) {
    const RefusalCase& c = GetParam();
    Payload payload{c.body};
    CommandArgs args("open", payload);
    EXPECT_EQ(read_error(args, c.read, c.key), c.expected);
}

// Parsed from text, as a page's arguments arrive.
const Json object_with_each_kind = Json::parse(R"({
    "int": 5, "negative": -1, "float": 1.5, "whole_float": 5.0, "yes": true, "text": "a\"b",
    "list": [1, 2], "map": {"k": 1}, "nothing": null, "huge": 18446744073709551615
})");

// A mismatched kind says "invalid type", while an integer out of range says "invalid value". For
// example, -1 is an integer but below u64, and 18446744073709551615 (2^64-1) is an integer above
// i64's maximum of 9223372036854775807. A whole float such as 5.0 is still a floating point to the
// integer readers. A string value is quoted with its inner quote escaped. The last three cases
// show that a payload that is not an object is refused with "expected a map" before any key is
// looked for, whatever reader runs.
INSTANTIATE_TEST_SUITE_P(
    CommandArgs, ArgumentRefusal,
    testing::Values(
        RefusalCase{"missing_key", Json::object(), Read::string, "path",
                    "invalid args `path` for command `open`: command open missing required key path"},
        RefusalCase{"null_for_required_key", object_with_each_kind, Read::string, "nothing",
                    "invalid args `nothing` for command `open`: invalid type: null, expected a string"},
        RefusalCase{"integer_for_string", object_with_each_kind, Read::string, "int",
                    "invalid args `int` for command `open`: invalid type: integer `5`, expected a string"},
        RefusalCase{"float_for_string", object_with_each_kind, Read::string, "float",
                    "invalid args `float` for command `open`: invalid type: floating point `1.5`, expected a string"},
        RefusalCase{"boolean_for_string", object_with_each_kind, Read::string, "yes",
                    "invalid args `yes` for command `open`: invalid type: boolean `true`, expected a string"},
        RefusalCase{"sequence_for_string", object_with_each_kind, Read::string, "list",
                    "invalid args `list` for command `open`: invalid type: sequence, expected a string"},
        RefusalCase{"map_for_string", object_with_each_kind, Read::string, "map",
                    "invalid args `map` for command `open`: invalid type: map, expected a string"},
        RefusalCase{"string_for_boolean", object_with_each_kind, Read::boolean, "text",
                    "invalid args `text` for command `open`: invalid type: string \"a\\\"b\", expected a boolean"},
        RefusalCase{"integer_for_boolean", object_with_each_kind, Read::boolean, "int",
                    "invalid args `int` for command `open`: invalid type: integer `5`, expected a boolean"},
        RefusalCase{"string_for_number", object_with_each_kind, Read::number, "text",
                    "invalid args `text` for command `open`: invalid type: string \"a\\\"b\", expected a number"},
        RefusalCase{"negative_for_unsigned", object_with_each_kind, Read::unsigned_integer, "negative",
                    "invalid args `negative` for command `open`: invalid value: integer `-1`, expected u64"},
        RefusalCase{"float_for_unsigned", object_with_each_kind, Read::unsigned_integer, "whole_float",
                    "invalid args `whole_float` for command `open`: invalid type: floating point `5.0`, expected u64"},
        RefusalCase{"too_large_for_signed", object_with_each_kind, Read::integer, "huge",
                    "invalid args `huge` for command `open`: invalid value: integer `18446744073709551615`, "
                    "expected i64"},
        RefusalCase{"float_for_signed", object_with_each_kind, Read::integer, "float",
                    "invalid args `float` for command `open`: invalid type: floating point `1.5`, expected i64"},
        RefusalCase{"payload_is_a_sequence", Json::array({1}), Read::string, "path",
                    "invalid args `path` for command `open`: invalid type: sequence, expected a map"},
        RefusalCase{"payload_is_a_string", Json("x"), Read::boolean, "path",
                    "invalid args `path` for command `open`: invalid type: string \"x\", expected a map"},
        RefusalCase{"payload_is_null", Json(nullptr), Read::string, "path",
                    "invalid args `path` for command `open`: invalid type: null, expected a map"}),
    [](const testing::TestParamInfo<RefusalCase>& case_info) { return std::string(case_info.param.name); });

// A bytes payload has no keys at all, so each of the six readers, and even the optional reader,
// fails on key path with the same bytes_payload_reason text wrapped by invalid_args.
TEST(CommandArgs, BytesPayloadRefusesEveryRead) {
    Payload payload{std::vector<std::uint8_t>{1, 2, 3}};
    CommandArgs args("open", payload);
    const std::string expected =
        "invalid args `path` for command `open`: command open expected a value for key path but the IPC call used a "
        "bytes payload";
    for (Read read : {Read::string, Read::boolean, Read::number, Read::unsigned_integer, Read::integer, Read::value}) {
        EXPECT_EQ(read_error(args, read, "path"), expected);
    }
    // Optional keys are not "absent" in a bytes payload: there is no map to be absent from.
    auto optional = args.optional_string("path");
    ASSERT_FALSE(optional);
    EXPECT_EQ(optional.error(), expected);
}

// number widens an integer to double, so 5 reads as 5.0. unsigned_integer accepts the parsed
// 2^64-1 that integer refuses, and integer accepts the -1 that unsigned_integer refuses. The
// string read returns the text with its escaped quote decoded to a plain character.
TEST(CommandArgs, ReadsValuesOfTheRightKind) {
    Payload payload{object_with_each_kind};
    CommandArgs args("open", payload);
    EXPECT_EQ(args.string("text").value(), "a\"b");
    EXPECT_TRUE(args.boolean("yes").value());
    EXPECT_DOUBLE_EQ(args.number("int").value(), 5.0);
    EXPECT_DOUBLE_EQ(args.number("float").value(), 1.5);
    EXPECT_EQ(args.unsigned_integer("int").value(), 5u);
    EXPECT_EQ(args.unsigned_integer("huge").value(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(args.integer("negative").value(), -1);
    EXPECT_EQ(args.integer("int").value(), 5);
    EXPECT_EQ(args.value("list").value(), Json::array({1, 2}));
}

// Optional readers return a successful empty optional both for a key not in the map and for one
// holding null. The required string reader, by contrast, refuses null as a type mismatch.
TEST(CommandArgs, OptionalKeysAbsentOrNullReadAsNothing) {
    Payload payload{Json::parse(R"({"nothing": null, "with": "firefox", "int": 3})")};
    CommandArgs args("open", payload);
    for (const char* key : {"absent", "nothing"}) {
        // The same five checks run for both keys, so the trace labels any failure with the key
        // that caused it.
        SCOPED_TRACE(key);
        EXPECT_EQ(args.optional_string(key).value(), std::nullopt);
        EXPECT_EQ(args.optional_boolean(key).value(), std::nullopt);
        EXPECT_EQ(args.optional_number(key).value(), std::nullopt);
        EXPECT_EQ(args.optional_unsigned_integer(key).value(), std::nullopt);
        EXPECT_EQ(args.optional_value(key).value(), std::nullopt);
    }
    EXPECT_EQ(args.optional_string("with").value(), "firefox");
    EXPECT_EQ(args.optional_unsigned_integer("int").value(), 3u);
    // Present but of the wrong kind is still refused.
    auto wrong = args.optional_string("int");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "invalid args `int` for command `open`: invalid type: integer `3`, expected a string");
}

// A non-negative integer built in C++ is signed in the JSON value, unlike one
// parsed from text; it still reads as unsigned.
TEST(CommandArgs, NonNegativeSignedIntegerReadsAsUnsigned) {
    Payload payload{Json{{"count", 5}}};
    CommandArgs args("open", payload);
    auto count = args.unsigned_integer("count");
    // Streaming the error into the assertion prints the refusal text if the read fails, instead of
    // only reporting false.
    ASSERT_TRUE(count) << count.error();
    EXPECT_EQ(*count, 5u);
}

// The three text builders the readers use, checked on their own. invalid_args wraps a reason with
// the key and the command, and the two reason builders give the tails seen in the missing-key and
// bytes-payload refusals above.
TEST(CommandArgs, TextHelpersFillTheirPlaceholders) {
    EXPECT_EQ(invalid_args("with", "open", "why"), "invalid args `with` for command `open`: why");
    EXPECT_EQ(missing_key_reason("open", "path"), "command open missing required key path");
    EXPECT_EQ(bytes_payload_reason("open", "path"),
              "command open expected a value for key path but the IPC call used a bytes payload");
}

// value() returns the raw JSON, so an explicit null is a successful read of a null value, unlike
// string(), which refuses null. A key absent from the map is still refused as a missing required
// key.
TEST(CommandArgsRawValue, PresentNullIsAValueAndAbsentIsMissing) {
    Payload payload{Json::parse(R"({"v": null})")};
    CommandArgs args("cmd", payload);
    auto present = args.value("v");
    ASSERT_TRUE(present.ok());
    EXPECT_TRUE(present->is_null());
    auto absent = args.value("w");
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error(), "invalid args `w` for command `cmd`: command cmd missing required key w");
}

}  // namespace
}  // namespace bridge
