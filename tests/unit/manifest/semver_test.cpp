/*
 * Table-driven checks of parse_semver and SemVer::to_string. ValidVersion runs each ValidCase,
 * compares every parsed part and requires the printed text to equal the input exactly.
 * InvalidVersion requires a failure whose error quotes the input and contains the case's reason
 * fragment. The PrintTo overloads make gtest show a failing parameter by its version text.
 */
#include "manifest/semver.hpp"
#include "tests/unit/manifest/test_helpers.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace manifest {
namespace {

struct ValidCase {
    const char* name;
    std::string_view text;
    SemVer expected;
};

// Found by argument-dependent lookup in this namespace; gtest prints the parameter with it instead
// of dumping the struct's bytes.
void PrintTo(const ValidCase& valid, std::ostream* out) { *out << '"' << valid.text << '"'; }

class ValidVersion : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidVersion, ParsesToItsPartsAndPrintsBackTheSameText) {
    const auto& param = GetParam();
    const auto parsed = parse_semver(param.text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->major, param.expected.major);
    EXPECT_EQ(parsed->minor, param.expected.minor);
    EXPECT_EQ(parsed->patch, param.expected.patch);
    EXPECT_EQ(parsed->pre_release, param.expected.pre_release);
    EXPECT_EQ(parsed->build, param.expected.build);
    // The text must come back exactly, so leading zeros in build metadata such as "0017" survive,
    // and identifiers keep their order.
    EXPECT_EQ(parsed->to_string(), param.text);
}

using Ids = std::vector<PreReleaseIdentifier>;
using Build = std::vector<std::string>;
// 2^64 − 1, the largest std::uint64_t; the overflow cases below use 18446744073709551616, which is
// 2^64.
constexpr std::uint64_t k_max = 18446744073709551615ULL;

// Pre-release identifiers are given as std::string when alphanumeric and as unsigned numbers when
// numeric, so "alpha.1" expects one of each.
INSTANTIATE_TEST_SUITE_P(
    Table, ValidVersion,
    testing::Values(
        ValidCase{"Plain", "1.0.0", {1, 0, 0, {}, {}}}, ValidCase{"AllZero", "0.0.0", {0, 0, 0, {}, {}}},
        ValidCase{"MultiDigit", "10.20.30", {10, 20, 30, {}, {}}},
        ValidCase{
            "PreReleaseAndBuild", "1.2.3-alpha.1+build.5", {1, 2, 3, Ids{std::string("alpha"), 1u}, {"build", "5"}}},
        ValidCase{"NumericPreRelease", "1.0.0-0.3.7", {1, 0, 0, Ids{0u, 3u, 7u}, {}}},
        ValidCase{"HyphensInPreRelease", "1.0.0-x-y-z.--", {1, 0, 0, Ids{std::string("x-y-z"), std::string("--")}, {}}},
        // A leading zero is fine when the identifier is not all digits.
        ValidCase{"AlphanumericWithLeadingZero", "1.0.0-0alpha", {1, 0, 0, Ids{std::string("0alpha")}, {}}},
        ValidCase{"BuildLeadingZeros", "1.0.0+0017", {1, 0, 0, {}, Build{"0017"}}},
        ValidCase{
            "HyphenInBuild", "1.0.0-rc.1+build.1-a", {1, 0, 0, Ids{std::string("rc"), 1u}, Build{"build", "1-a"}}},
        ValidCase{"LargestNumbers",
                  "18446744073709551615.18446744073709551615.18446744073709551615",
                  {k_max, k_max, k_max, {}, {}}},
        ValidCase{"LargestNumericPreRelease", "1.0.0-18446744073709551615", {1, 0, 0, Ids{k_max}, {}}}),
    CaseName{});

struct InvalidCase {
    const char* name;
    std::string_view text;
    std::string_view reason;  // a part of the error that says what is wrong
};

void PrintTo(const InvalidCase& invalid, std::ostream* out) { *out << '"' << invalid.text << '"'; }

class InvalidVersion : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidVersion, IsRefusedWithAReason) {
    const auto& param = GetParam();
    const auto parsed = parse_semver(param.text);
    ASSERT_FALSE(parsed.ok()) << "accepted: " << parsed->to_string();
    // The error must quote the whole input, even when that input is empty or has white space.
    EXPECT_NE(parsed.error().find("\"" + std::string(param.text) + "\""), std::string::npos) << parsed.error();
    EXPECT_NE(parsed.error().find(param.reason), std::string::npos) << parsed.error();
}

// A leading v is refused in either case; an all-digit pre-release identifier may not start with 0,
// though build identifiers may (see BuildLeadingZeros); twenty nines exceed the twenty-digit 2^64
// − 1.
INSTANTIATE_TEST_SUITE_P(
    Table, InvalidVersion,
    testing::Values(InvalidCase{"Empty", "", "empty"}, InvalidCase{"TwoNumbers", "1.0", "three numbers"},
                    InvalidCase{"FourNumbers", "1.0.0.0", "three numbers"},
                    InvalidCase{"EmptyMinor", "1..0", "minor version is empty"},
                    InvalidCase{"LeadingZeroMajor", "01.0.0", "major version \"01\" has a leading zero"},
                    InvalidCase{"LeadingZeroPatch", "1.0.00", "patch version \"00\" has a leading zero"},
                    InvalidCase{"LetterInPatch", "1.2.3a", "patch version \"3a\" is not a number"},
                    InvalidCase{"NegativeMinor", "1.-1.0", "three numbers"},
                    InvalidCase{"LeadingZeroNumericPreRelease", "1.0.0-01", "\"01\" has a leading zero"},
                    InvalidCase{"EmptyPreRelease", "1.0.0-", "pre-release is empty"},
                    InvalidCase{"EmptyBuild", "1.0.0+", "build metadata is empty"},
                    InvalidCase{"EmptyBuildAfterPreRelease", "1.0.0-rc+", "build metadata is empty"},
                    InvalidCase{"LeadingV", "v1.0.0", "leading \"v\""},
                    InvalidCase{"LeadingCapitalV", "V1.0.0", "leading \"v\""},
                    InvalidCase{"LeadingSpace", " 1.0.0", "white space"},
                    InvalidCase{"TrailingNewline", "1.0.0\n", "white space"},
                    InvalidCase{"EmptyPreReleaseIdentifier", "1.0.0-a..b", "empty identifier"},
                    InvalidCase{"TrailingDotInPreRelease", "1.0.0-alpha.", "empty identifier"},
                    InvalidCase{"EmptyBuildIdentifier", "1.0.0+build..1", "empty identifier"},
                    InvalidCase{"NonAsciiPreRelease", "1.0.0-\xC3\xA4", "only ASCII letters, digits and hyphens"},
                    InvalidCase{"UnderscoreInPreRelease", "1.0.0-a_b", "only ASCII letters, digits and hyphens"},
                    InvalidCase{"PlusInBuild", "1.0.0+a+b", "only ASCII letters, digits and hyphens"},
                    InvalidCase{"InnerSpace", "1.0.0-a b", "only ASCII letters, digits and hyphens"},
                    InvalidCase{"MajorOverflow", "18446744073709551616.0.0", "does not fit in 64 bits"},
                    InvalidCase{"PatchOverflow", "0.0.99999999999999999999", "does not fit in 64 bits"},
                    InvalidCase{"PreReleaseOverflow", "1.0.0-18446744073709551616", "does not fit in 64 bits"}),
    CaseName{});

TEST(SemVerText, IsBuiltFromTheParts) {
    // The pre-release is the string "beta" followed by the number 12, joined by a dot after '-';
    // the build parts follow '+'.
    const SemVer version{2, 10, 0, {std::string("beta"), 12u}, {"sha", "0a1b"}};
    EXPECT_EQ(version.to_string(), "2.10.0-beta.12+sha.0a1b");
    // A default SemVer is all zeros with no pre-release and no build.
    EXPECT_EQ(SemVer{}.to_string(), "0.0.0");
    // With an empty pre-release the '-' is left out entirely, and only "+x" follows the core.
    EXPECT_EQ((SemVer{1, 0, 0, {}, {"x"}}).to_string(), "1.0.0+x");
}

}  // namespace
}  // namespace manifest
