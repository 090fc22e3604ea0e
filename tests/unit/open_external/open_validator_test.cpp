/*
 * Tests the validator that judges addresses before they are opened. from_setting builds it from
 * the optional `open` setting: absent, null or true give the default pattern, a string becomes a
 * pattern anchored at both ends as text, false refuses everything and warns, and any other JSON
 * kind is an error. validate returns a refusal whose message quotes the pattern text. The pattern
 * is matched over Unicode, so word characters include letters, marks and connector punctuation,
 * and input that is not UTF-8 or holds a NUL is refused.
 */
#include "open_external/open_validator.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using open_external::OpenValidator;
using nlohmann::json;
using namespace std::string_literals;

// Every refusal under the default setting carries this same text, whatever the address was.
const std::string default_refusal =
    R"(Scoped command argument at position 0 was found, but failed regex validation ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// One address, whether it must pass, and a note used as the failure label.
struct AddressCase {
    std::string address;
    bool passes;
    const char* why;
};

// The default pattern: a scheme, one word character, then at least one more
// character that is not a line feed.
const std::vector<AddressCase> default_cases = {
    {"https://ab", true, "two letters after the scheme"},
    {"http://ab", true, "plain http"},
    {"https://a", false, "a single letter leaves nothing for the final part"},
    {"https://a/", true, "a letter and a slash"},
    {"HTTPS://ab", false, "the scheme is case-sensitive"},
    {"tel:12", true, "two digits"},
    {"tel:+12", false, "a plus sign is not a word character"},
    {"mailto:ab", true, "two letters"},
    {"mailto:a", false, "one letter"},
    {"file:///etc/passwd", false, "file scheme"},
    {"ftp://ab", false, "ftp scheme"},
    {"", false, "empty address"},
    {" https://ab", false, "anchored at the start"},
    {"https://_b", true, "the underscore is connector punctuation"},
    {"https://-b", false, "a hyphen is not a word character"},
    {"https://\u00fcb", true, "u with diaeresis is a letter"},
    {"https://\u0301ab", true, "a combining acute accent is a mark"},
    {"https://\u203fab", true, "undertie is connector punctuation"},
    {"https://\u200db", true, "zero-width joiner is a join control"},
    {"https://\u00b2b", false, "superscript two is not a decimal digit"},
    {"https://\u216bb", true, "Roman numeral twelve is alphabetic"},
    {"https://a\n", false, "a line feed is not matched by the final part"},
    {"https://a\nb", false, "the final part must follow the word character directly"},
    {"https://ab\n", true, "only the start is anchored: the match may end before a line feed"},
    {"https://a\r", true, "a carriage return is any character"},
    {"https://a\u2028", true, "a line separator is any character"},
    {"https://a\u0085", true, "a next-line character is any character"},
    {"https://ab\0cd"s, false, "a NUL would cut the address short"},
    {"https://\0b"s, false, "a NUL where the word character should be"},
    {"https://ab\xff", false, "not UTF-8: the opener would get other text than was judged"},
};

// Besides pass or fail, checks that each refusal has the expected message exactly.
void expect_cases(const OpenValidator& validator, const std::vector<AddressCase>& cases, const std::string& refusal) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto result = validator.validate(c.address);
        EXPECT_EQ(result.ok(), c.passes);
        if (!result.ok()) {
            EXPECT_EQ(result.error(), refusal);
        }
    }
}

// Absent, null and true must behave the same, so one case list checks all three.
TEST(OpenValidator, DefaultPatternForAbsentNullAndTrue) {
    const json null_setting = nullptr;
    const json true_setting = true;
    // A null pointer stands for a setting that is missing from the configuration.
    for (const json* setting : {static_cast<const json*>(nullptr), &null_setting, &true_setting}) {
        SCOPED_TRACE(setting == nullptr ? "absent" : setting->dump());
        auto validator = OpenValidator::from_setting(setting);
        ASSERT_TRUE(validator.ok()) << validator.error();
        EXPECT_FALSE(validator->refuses_all());
        expect_cases(*validator, default_cases, default_refusal);
    }
}

// The setting is wrapped as "^" + text + "$" without a group, so "a.*|.*z" anchors its first
// alternative only at the start and its second only at the end.
TEST(OpenValidator, StringSettingIsAnchoredAsText) {
    struct SettingCase {
        std::string setting;
        std::string shown;
        std::vector<AddressCase> cases;
    };
    // The rows built on "\\", "\\c", "\\Q" and "(?x)" show that the added "$" is read by the
    // pattern syntax, where it may become a literal, a control character or part of a comment.
    const std::vector<SettingCase> settings = {
        // "^a.*|.*z$": the first alternative is anchored at the start only, the
        // second at the end only.
        {"a.*|.*z",
         "^a.*|.*z$",
         {{"abc", true, "begins with a"},
          {"xyz", true, "ends with z"},
          {"a\nq", true, "the first alternative need not reach the end"},
          {"q\nz", true, "the second alternative need not start at the beginning"},
          {"xa", false, "neither"},
          {"za", false, "z not at the end, a not at the start"}}},
        {"abc",
         "^abc$",
         {{"abc", true, "the whole address"},
          {"abcd", false, "more after it"},
          {"xabc", false, "more before it"},
          {"abc\n", false, "the whole address must match, a final line feed included"}}},
        // A closing "$" that the setting's last characters turn into something
        // else still means what the text says.
        {"ab\\",
         "^ab\\$",
         {{"ab$", true, "the anchor became an escaped dollar sign"},
          {"ab$x", true, "which leaves the end open"},
          {"ab", false, "no dollar sign"}}},
        {"a\\c",
         "^a\\c$",
         {{"a\x04", true, "\\c took the dollar sign as its control letter: U+0004"},
          {"a\x04x", true, "which leaves the end open"},
          {"a", false, "no control character"}}},
        {"\\Qa.b",
         "^\\Qa.b$",
         {{"a.b$", true, "quoted up to the end, dollar sign included"},
          {"a.b", false, "no dollar sign"},
          {"axb$", false, "the dot is quoted"}}},
        {"(?x) a b # comment",
         "^(?x) a b # comment$",
         {{"abc", true, "the anchor is inside the comment"}, {"ba", false, "still anchored at the start"}}},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.setting);
        const json setting = s.setting;
        auto validator = OpenValidator::from_setting(&setting);
        ASSERT_TRUE(validator.ok()) << validator.error();
        // pattern_text reports the anchored text, and the refusal message is built from that same
        // text.
        EXPECT_EQ(validator->pattern_text(), s.shown);
        expect_cases(*validator, s.cases,
                     "Scoped command argument at position 0 was found, but failed regex validation " + s.shown);
    }
}

// A false setting accepts nothing, not even the text that appears in its own refusal message or an
// empty address.
TEST(OpenValidator, FalseRefusesEveryAddressAndWarns) {
    const json setting = false;
    std::vector<std::string> warnings;
    auto validator = OpenValidator::from_setting(&setting, [&](std::string_view w) { warnings.emplace_back(w); });
    ASSERT_TRUE(validator.ok()) << validator.error();
    EXPECT_TRUE(validator->refuses_all());

    for (const std::string address : {"https://example.com", "disabled^", ""}) {
        SCOPED_TRACE(address);
        auto result = validator->validate(address);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(),
                  "Scoped command argument at position 0 was found, but failed regex validation disabled^");
    }
    // Three refused calls leave three recorded warnings; the first one is checked word for word.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0],
              "plugins > shell > open is false: it must be true or a validation pattern for pages to open addresses");
}

TEST(OpenValidator, OtherSettingsDoNotWarn) {
    std::vector<std::string> warnings;
    auto validator = OpenValidator::from_setting(nullptr, [&](std::string_view w) { warnings.emplace_back(w); });
    ASSERT_TRUE(validator.ok());
    EXPECT_FALSE(validator->validate("ftp://ab").ok());
    EXPECT_TRUE(validator->validate("https://ab").ok());
    EXPECT_TRUE(warnings.empty());
}

// Error offsets count into the anchored text; for "(" the text is "^($", and offset 3 is its end.
TEST(OpenValidator, InvalidPatternNamesTheAnchoredText) {
    struct Case {
        std::string setting;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"(", "invalid regex ^($: unbalanced parenthesis at offset 3 (U_REGEX_MISMATCHED_PAREN)"},
        {"[a", "invalid regex ^[a$: missing closing bracket at offset 4 (U_REGEX_MISSING_CLOSE_BRACKET)"},
        {"a{2", "invalid regex ^a{2$: bad repetition count at offset 5 (U_REGEX_BAD_INTERVAL)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const json setting = c.setting;
        auto validator = OpenValidator::from_setting(&setting);
        ASSERT_FALSE(validator.ok());
        EXPECT_EQ(validator.error(), c.error);
    }
}

// The error describes the setting's JSON kind and, for numbers, its value.
TEST(OpenValidator, SettingOfAnotherKindFails) {
    const std::vector<std::pair<json, std::string>> cases = {
        {5, "integer `5`"},
        {1.5, "floating point `1.5`"},
        {json::array({"a"}), "sequence"},
        {json::object({{"pattern", "a"}}), "map"},
    };
    for (const auto& [setting, described] : cases) {
        SCOPED_TRACE(setting.dump());
        auto validator = OpenValidator::from_setting(&setting);
        ASSERT_FALSE(validator.ok());
        EXPECT_EQ(validator.error(), "plugins > shell > open: invalid type: " + described +
                                         ", expected a boolean or a regex pattern string");
    }
}

TEST(OpenValidator, SharedAcrossThreads) {
    auto validator = OpenValidator::from_setting(nullptr);
    ASSERT_TRUE(validator.ok());
    // A copy of the validator is shared; validate is called on it through a const reference from
    // every thread.
    const OpenValidator shared = *validator;
    std::vector<std::thread> threads;
    // Atomic, so increments from several threads cannot be lost.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // Each round checks one address that must pass and one that must fail, so a wrong
                // answer either way is counted.
                if (!shared.validate("https://ab").ok() || shared.validate("https://a").ok()) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
