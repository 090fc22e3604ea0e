// A posted call is measured in a real script context: only a string holding
// an address, a header and a payload passes, with lengths as the engine counts
// them, and a header longer than the bridge reads counts as one too long.

#include "shell/gtk/posted_call.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::gtk {
namespace {

struct PostCase {
    std::string post;  // script text whose value is posted
    std::optional<std::vector<std::size_t>> lengths;
};

TEST(PostedParts, MeasuresTheThreePartsInUtf16CodeUnits) {
    const std::size_t over = k_max_header_length + 1;
    const PostCase cases[] = {
        {R"("app://localhost/\n{\"id\":1}\n{}")", std::vector<std::size_t>{16, 8, 2}},
        {R"("\n\n")", std::vector<std::size_t>{0, 0, 0}},
        // A character outside the basic plane is two code units; é is one.
        {R"("\u{1F600}\né\na\nb")", std::vector<std::size_t>{2, 1, 3}},
        {R"("u\nh\n" + "x".repeat(1000000))", std::vector<std::size_t>{1, 1, 1000000}},
        // The longest header still found, then one a code unit longer.
        {R"("u\n" + "h".repeat(4096) + "\np")", std::vector<std::size_t>{1, 4096, 1}},
        {R"("u\n" + "h".repeat(4097) + "\np")", std::vector<std::size_t>{1, over, 1}},
        {R"("u\n" + "h".repeat(10000))", std::vector<std::size_t>{1, over, 10000 - over - 1}},
        {R"("u\nh")", std::nullopt},
        {R"("no line break")", std::nullopt},
        {R"(["u", "h", "p"])", std::nullopt},
        {R"(({toString: () => "u\nh\np"}))", std::nullopt},
        {"42", std::nullopt},
        {"null", std::nullopt},
    };
    JSCContext* context = jsc_context_new();
    for (const PostCase& c : cases) {
        const ScriptValue post = adopt(jsc_context_evaluate(context, c.post.c_str(), -1));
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

TEST(CopySlice, CopiesThePartsByTheirCodeUnitsAsUtf8) {
    JSCContext* context = jsc_context_new();
    const ScriptValue post = adopt(jsc_context_evaluate(context, R"("\u{1F600}\né\na\u00e9b")", -1));
    EXPECT_EQ(copy_slice(post.get(), 0, 2), "\xf0\x9f\x98\x80");
    EXPECT_EQ(copy_slice(post.get(), 3, 4), "\xc3\xa9");
    EXPECT_EQ(copy_slice(post.get(), 5, 8), "a\xc3\xa9" "b");
    EXPECT_EQ(copy_slice(post.get(), 8, 8), "");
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
