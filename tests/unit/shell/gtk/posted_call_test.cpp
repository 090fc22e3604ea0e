// A posted call is measured in a real script context: only a string holding
// an address, a header and a payload passes, with lengths as the engine counts
// them; a header longer than the bridge reads counts as one too long, and only
// a post within the limits has its head copied.

#include "shell/gtk/posted_call.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::gtk {
namespace {

struct PostCase {
    std::string post;  // script text whose value is posted
    std::optional<std::vector<std::size_t>> lengths;
    std::string head;  // copied only when the post is within the limits
};

TEST(PostedHead, MeasuresTheThreePartsInUtf16CodeUnitsAndCopiesOnlyTheHead) {
    const std::size_t over = bridge::k_max_header_length + 1;
    const std::size_t most = bridge::k_max_envelope_length;
    const std::string longest(bridge::k_max_header_length, 'h');
    const PostCase cases[] = {
        {R"("app://localhost/\n{\"id\":1}\n{}")", std::vector<std::size_t>{16, 8, 2}, "app://localhost/\n{\"id\":1}"},
        {R"("\n\n")", std::vector<std::size_t>{0, 0, 0}, "\n"},
        // A character outside the basic plane is two code units; é is one.
        {R"("\u{1F600}\né\na\nb")", std::vector<std::size_t>{2, 1, 3}, "\xf0\x9f\x98\x80\n\xc3\xa9"},
        {R"("u\nh\n" + "x".repeat(1000000))", std::vector<std::size_t>{1, 1, 1000000}, "u\nh"},
        // The longest header still found, then one a code unit longer.
        {R"("u\n" + "h".repeat(4096) + "\np")", std::vector<std::size_t>{1, 4096, 1}, "u\n" + longest},
        {R"("u\n" + "h".repeat(4097) + "\np")", std::vector<std::size_t>{1, over, 1}, ""},
        {R"("u\n" + "h".repeat(10000))", std::vector<std::size_t>{1, over, 10000 - over - 1}, ""},
        // The longest post, then one a code unit longer: measured, not copied.
        {"\"u\\nh\\n\" + \"x\".repeat(" + std::to_string(most - 4) + ")", std::vector<std::size_t>{1, 1, most - 4},
         "u\nh"},
        {"\"u\\nh\\n\" + \"x\".repeat(" + std::to_string(most - 3) + ")", std::vector<std::size_t>{1, 1, most - 3}, ""},
        {R"("u\nh")", std::nullopt, ""},
        {R"("no line break")", std::nullopt, ""},
        {R"(["u", "h", "p"])", std::nullopt, ""},
        {R"(({toString: () => "u\nh\np"}))", std::nullopt, ""},
        {"42", std::nullopt, ""},
        {"null", std::nullopt, ""},
    };
    JSCContext* context = jsc_context_new();
    for (const PostCase& c : cases) {
        const std::string name = c.post.substr(0, 60);
        const Owned<JSCValue> post = adopt(jsc_context_evaluate(context, c.post.c_str(), -1));
        ASSERT_TRUE(post) << name;
        const auto posted = posted_head(post.get());
        ASSERT_EQ(posted.has_value(), c.lengths.has_value()) << name;
        if (!posted) continue;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(posted->parts[i].is_string) << name;
            EXPECT_EQ(posted->parts[i].length, (*c.lengths)[i]) << name << " part " << i;
        }
        EXPECT_EQ(posted->head, c.head) << name;
    }
    g_object_unref(context);
}

TEST(CopyPayload, TakesWhatFollowsTheHeadAsUtf8) {
    JSCContext* context = jsc_context_new();
    const Owned<JSCValue> post = adopt(jsc_context_evaluate(context, R"("\u{1F600}\né\na\u00e9\nb")", -1));
    const auto posted = posted_head(post.get());
    ASSERT_TRUE(posted);
    EXPECT_EQ(copy_payload(post.get(), posted->head), "a\xc3\xa9\nb");
    const Owned<JSCValue> empty = adopt(jsc_context_evaluate(context, R"("u\nh\n")", -1));
    EXPECT_EQ(copy_payload(empty.get(), "u\nh"), "");
    EXPECT_THROW(copy_payload(empty.get(), "u\nx"), std::runtime_error);
    g_object_unref(context);
}

TEST(CopyString, CopiesAsUtf8) {
    JSCContext* context = jsc_context_new();
    const Owned<JSCValue> text = adopt(jsc_context_evaluate(context, R"("a\u00e9\u{1F600}")", -1));
    EXPECT_EQ(copy_string(text.get()), "a\xc3\xa9\xf0\x9f\x98\x80");
    g_object_unref(context);
}

}  // namespace
}  // namespace shell::gtk
