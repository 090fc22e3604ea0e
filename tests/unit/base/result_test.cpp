// ORVANE_TRY and with_prefix: the early return that every reader of arguments
// relies on.

#include "base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts every call in `made`, so the test can show each wrapped call runs exactly once. The
// success value is a move-only unique_ptr, so the try macro has to move it out.
base::Result<std::unique_ptr<int>> boxed(int value, int& made) {
    ++made;
    if (value < 0) return base::Error{"negative"};
    return std::make_unique<int>(value);
}

base::Result<void> checked(int value) {
    if (value > 9) return base::Error{"too large"};
    return {};
}

// Reads, checks and adds one; every failure ends the function with its text.
base::Result<std::string> described(int value, int& made) {
    // For -1 this returns "negative" with no prefix. For 12 the next check fails, and with_prefix
    // only puts "checking 12: " in front of its error text.
    auto box = ORVANE_TRY(boxed(value, made));
    ORVANE_TRY(checked(*box).with_prefix("checking " + std::to_string(*box) + ": "));
    return std::to_string(*box + 1);
}

TEST(ResultTry, PassesTheValueOnAndReturnsTheFirstFailureEvaluatingEachCallOnce) {
    struct Case {
        int value;
        bool ok;
        std::string text;
    };
    // 4 passes both steps and gives "5". -1 stops at boxed. 12 passes boxed but fails the range
    // check. In all three, boxed runs once.
    for (const Case& c : {Case{4, true, "5"}, Case{-1, false, "negative"}, Case{12, false, "checking 12: too large"}}) {
        int made = 0;
        const auto result = described(c.value, made);
        EXPECT_EQ(made, 1) << c.value;
        ASSERT_EQ(result.ok(), c.ok) << c.value;
        EXPECT_EQ(c.ok ? *result : result.error(), c.text);
    }
}

TEST(ResultTry, WithPrefixLeavesASuccessAlone) {
    const auto fine = base::Result<int>(3).with_prefix("reading: ");
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(*fine, 3);
    EXPECT_TRUE(base::Result<void>().with_prefix("reading: ").ok());
    EXPECT_EQ(base::Result<void>(base::Error{"gone"}).with_prefix("reading: ").error(), "reading: gone");
}

}  // namespace
