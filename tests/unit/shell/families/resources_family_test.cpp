// The resources family: a page drops what it made by number, from its own
// web view's table only, and the table's cap holds through the commands.

#include "shell/families/image_family.hpp"
#include "shell/families/resources_family.hpp"

#include "tests/unit/support/family_call.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using bridge::Json;
using test_support::FamilyCaller;

class ResourcesFamily : public testing::Test {
protected:
    // Members are built in their declared order. The registry comes before both families, and the
    // families come before the callers that hold references to them. Both families share the one
    // registry, so `close` can drop what `new` made.
    ResourcesFamily()
        : images(make_image_family(resources)), closer(make_resources_family(resources)), image_calls(*images),
          close_calls(*closer) {}

    // This builds a 1×1 image from four RGBA bytes. Its answer value is the resource id that later
    // calls pass as `rid`.
    test_support::Answer new_image() {
        return image_calls.call("new", {{"rgba", Json::array({9, 9, 9, 9})}, {"width", 1}, {"height", 1}});
    }

    ResourceRegistry resources;
    std::unique_ptr<bridge::CommandFamily> images;
    std::unique_ptr<bridge::CommandFamily> closer;
    FamilyCaller image_calls;
    FamilyCaller close_calls;
};

TEST_F(ResourcesFamily, CloseDropsTheImageAndLaterReadsFail) {
    const Json first = new_image().outcome.value;
    const Json second = new_image().outcome.value;
    // `close` answers null when it succeeds.
    auto closed = close_calls.call("close", {{"rid", first}});
    ASSERT_TRUE(closed.ok()) << closed.error();
    EXPECT_TRUE(closed.outcome.value.is_null());

    EXPECT_EQ(image_calls.call("rgba", {{"rid", first}}).error(), "resource id " + first.dump() + " not found");
    EXPECT_EQ(image_calls.call("size", {{"rid", first}}).error(), "resource id " + first.dump() + " not found");
    EXPECT_TRUE(image_calls.call("size", {{"rid", second}}).ok()) << "closing one image dropped another";
    // Closing the same id twice fails with the same not-found text as any other missing id.
    EXPECT_EQ(close_calls.call("close", {{"rid", first}}).error(), "resource id " + first.dump() + " not found");
    // Numbers are not handed out again.
    EXPECT_NE(new_image().outcome.value, first);
}

TEST_F(ResourcesFamily, CloseRefusesNumbersTheWebViewDoesNotHold) {
    const Json rid = new_image().outcome.value;
    // This caller speaks for a different web view. Its table does not hold the main view's id, so
    // the id counts as not found and is not refused.
    FamilyCaller other(*closer, {.webview = "second"});
    EXPECT_EQ(other.call("close", {{"rid", rid}}).error(), "resource id " + rid.dump() + " not found");
    EXPECT_TRUE(image_calls.call("size", {{"rid", rid}}).ok()) << "another web view closed this one's image";

    struct Case {
        Json args;
        std::string error;
    };
    // 0, 999 and 2^32 + 1 all parse and then fail the lookup, so ids wider than 32 bits are
    // accepted as u64. -1 and 1.0 are refused while parsing, before any lookup.
    const std::vector<Case> cases = {
        {{{"rid", 0}}, "resource id 0 not found"},
        {{{"rid", 999}}, "resource id 999 not found"},
        {{{"rid", 4294967296ULL + 1}}, "resource id 4294967297 not found"},
        {{{"rid", -1}}, "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u64"},
        {{{"rid", 1.0}}, "invalid args `rid` for command `close`: invalid type: floating point `1.0`, expected u64"},
        {Json::object(), "invalid args `rid` for command `close`: command close missing required key rid"},
    };
    for (const auto& c : cases) EXPECT_EQ(close_calls.call("close", c.args).error(), c.error) << c.args.dump();
    // The main web view still holds exactly the one image. None of the refused closes removed
    // anything.
    EXPECT_EQ(resources.size("main"), 1u);
}

TEST_F(ResourcesFamily, AFullTableRefusesNewImagesUntilOneIsClosed) {
    // The test fills the main view's table up to the cap, 4096 per the refusal text.
    for (std::size_t i = 0; i < k_max_resources_per_webview; ++i) ASSERT_TRUE(new_image().ok()) << "image " << i;
    auto refused = new_image();
    EXPECT_EQ(refused.error(), "the web view holds 4096 resources already; close some first");
    // The cap is per web view.
    EXPECT_TRUE(FamilyCaller(*images, {.webview = "second"})
                    .call("new", {{"rgba", Json::array({1, 1, 1, 1})}, {"width", 1}, {"height", 1}})
                    .ok());

    // Id 17 is one of those handed out during the fill. Freeing it leaves exactly one free slot,
    // so the next `new` succeeds and the one after it is refused again.
    ASSERT_TRUE(close_calls.call("close", {{"rid", 17}}).ok());
    auto again = new_image();
    EXPECT_TRUE(again.ok()) << again.error();
    EXPECT_FALSE(new_image().ok());
}

}  // namespace
}  // namespace shell
