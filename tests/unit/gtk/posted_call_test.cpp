// A posted call is measured in a real script context: only an array of
// exactly three strings passes, with lengths as the engine counts them.

#include "shell/gtk/posted_call.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::gtk {
namespace {

struct PostCase {
    const char* post;  // script text whose value is posted
    std::optional<std::vector<std::size_t>> lengths;
};

TEST(PostedParts, OnlyThreeStringsAreMeasuredInUtf16CodeUnits) {
    const PostCase cases[] = {
        {R"(["app://localhost/", "{\"id\":1}", "{}"])", std::vector<std::size_t>{16, 8, 2}},
        {R"(["", "", ""])", std::vector<std::size_t>{0, 0, 0}},
        // A character outside the basic plane is two code units; é is one.
        {R"(["\u{1F600}", "é", "a\nb"])", std::vector<std::size_t>{2, 1, 3}},
        {R"(["u", "h", "x".repeat(1000000)])", std::vector<std::size_t>{1, 1, 1000000}},
        {R"("u\nh\np")", std::nullopt},
        {R"(["u", "h"])", std::nullopt},
        {R"(["u", "h", "p", "q"])", std::nullopt},
        {R"(["u", 1, "p"])", std::nullopt},
        {R"(["u", "h", null])", std::nullopt},
        {R"(["u", ["h"], "p"])", std::nullopt},
        {R"(({0: "u", 1: "h", 2: "p", length: 3}))", std::nullopt},
        {"[, , ,]", std::nullopt},
        {"null", std::nullopt},
    };
    JSCContext* context = jsc_context_new();
    for (const PostCase& c : cases) {
        const ScriptValue post = adopt(jsc_context_evaluate(context, c.post, -1));
        ASSERT_TRUE(post) << c.post;
        const auto parts = posted_parts(post.get());
        ASSERT_EQ(parts.has_value(), c.lengths.has_value()) << c.post;
        if (!parts) continue;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE((*parts)[i].is_string) << c.post;
            EXPECT_EQ((*parts)[i].length, (*c.lengths)[i]) << c.post << " part " << i;
        }
    }
    g_object_unref(context);
}

TEST(CopyString, CopiesAsUtf8) {
    JSCContext* context = jsc_context_new();
    const ScriptValue text = adopt(jsc_context_evaluate(context, R"("a\u00e9\u{1F600}")", -1));
    EXPECT_EQ(copy_string(text.get()), "a\xc3\xa9\xf0\x9f\x98\x80");
    g_object_unref(context);
}

}  // namespace
}  // namespace shell::gtk
