/*
 * Tests keys_equal, which compares an expected key with a received one, over a table of named
 * pairs. The rows require equal length and equality of every byte, including embedded NULs and
 * bytes above 0x7f. A received key that repeats the expected one, or that is a prefix of it or
 * longer than it, must not pass.
 */
#include "bridge/access/bridge_key.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bridge {
namespace {

// One row: a name used as the gtest parameter name, the two keys, and whether they count as equal.
struct KeyCase {
    const char* name;
    std::string expected;
    std::string received;
    bool equal;
};

class KeysEqual : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysEqual, ComparesEveryByteAndTheLength) {
    EXPECT_EQ(keys_equal(GetParam().expected, GetParam().received), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysEqual,
    testing::Values(KeyCase{"same", "k3y-9f2a", "k3y-9f2a", true}, KeyCase{"both_empty", "", "", true},
                    KeyCase{"first_byte_differs", "k3y-9f2a", "K3y-9f2a", false},
                    KeyCase{"last_byte_differs", "k3y-9f2a", "k3y-9f2b", false},
                    KeyCase{"received_is_prefix", "k3y-9f2a", "k3y-9f2", false},
                    KeyCase{"received_is_longer", "k3y-9f2a", "k3y-9f2a!", false},
                    // The comparison cycles through the expected key: a repeat must not pass.
                    KeyCase{"received_repeats_expected", "ab", "abab", false},
                    KeyCase{"received_empty", "k3y", "", false}, KeyCase{"expected_empty", "", "k3y", false},
                    KeyCase{"expected_empty_received_nul", "", std::string(1, '\0'), false},
                    KeyCase{"embedded_nul_differs", std::string("a\0b", 3), std::string("a\0c", 3), false},
                    KeyCase{"high_bytes_differ", "\xff\x80", "\xff\x81", false}),
    [](const testing::TestParamInfo<KeyCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace bridge
