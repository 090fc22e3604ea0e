// A web view's resource table: bounded in number and in bytes, and emptied
// when its page goes, so that nothing of one page reaches the next.

#include "shell/resources.hpp"

#include "shell/families/image_resource.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace shell {
namespace {

// Claims a size without holding it, so the budget's edges cost no memory.
class Claimed final : public Resource {
public:
    explicit Claimed(std::size_t bytes) : m_bytes(bytes) {}
    std::size_t held_bytes() const override { return m_bytes; }

private:
    std::size_t m_bytes;
};

std::shared_ptr<Resource> claiming(std::size_t bytes) { return std::make_shared<Claimed>(bytes); }

TEST(ResourceBudget, BytesAreBoundedPerWebViewAndComeBackWhenClosed) {
    ResourceRegistry registry;
    constexpr std::size_t quarter = k_max_resource_bytes_per_webview / 4;
    ResourceId first = 0;
    for (int i = 0; i < 4; ++i) {
        auto id = registry.add("main", claiming(quarter));
        ASSERT_TRUE(id) << id.error();
        if (i == 0) first = *id;
    }
    EXPECT_EQ(registry.held_bytes("main"), k_max_resource_bytes_per_webview);
    // Exactly full: one byte more is refused, an object of no bytes is not.
    auto over = registry.add("main", claiming(1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(),
              "the web view's resources hold 268435456 bytes; 1 more would pass the 268435456 it may hold; close some "
              "first");
    EXPECT_TRUE(registry.add("main", claiming(0)));
    // Far past the budget, with no overflow in the sum.
    EXPECT_FALSE(registry.add("main", claiming(static_cast<std::size_t>(-1))));
    // Another web view has a budget of its own.
    EXPECT_TRUE(registry.add("other", claiming(quarter)));

    ASSERT_TRUE(registry.close("main", first));
    EXPECT_EQ(registry.held_bytes("main"), 3 * quarter);
    EXPECT_TRUE(registry.add("main", claiming(quarter)));
    EXPECT_FALSE(registry.add("main", claiming(1)));

    registry.clear("main");
    EXPECT_EQ(registry.held_bytes("main"), 0u);
    EXPECT_TRUE(registry.add("main", claiming(quarter)));
    EXPECT_EQ(registry.held_bytes("other"), quarter);
}

TEST(ResourceBudget, AnImageCountsItsPixels) {
    ResourceRegistry registry;
    ASSERT_TRUE(registry.add("main", std::make_shared<ImageResource>(RgbaImage{3, 2, std::vector<std::uint8_t>(24)})));
    EXPECT_EQ(registry.held_bytes("main"), 24u);
}

TEST(ResourcePages, ANewPageStartsWithAnEmptyTableAndRefusesTheOldPagesLateObjects) {
    ResourceRegistry registry;
    const PageNumber first_page = registry.current_page("main");
    auto kept = registry.add("main", claiming(10));
    ASSERT_TRUE(kept);
    auto other = registry.add("other", claiming(10));
    ASSERT_TRUE(other);

    registry.clear("main");  // the web view committed another page
    EXPECT_EQ(registry.size("main"), 0u);
    EXPECT_FALSE(registry.get<Resource>("main", *kept));
    EXPECT_TRUE(registry.get<Resource>("other", *other));

    // Work the old page started and that finishes now does not land in the new page.
    auto late = registry.add_for_page("main", first_page, claiming(1));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "the page that made this call has gone");
    EXPECT_EQ(registry.size("main"), 0u);
    // The new page's own work does, under a number the old page never had.
    auto fresh = registry.add_for_page("main", registry.current_page("main"), claiming(1));
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_NE(*fresh, *kept);

    // A page that made nothing is still a page that can go.
    const PageNumber quiet = registry.current_page("quiet");
    registry.clear("quiet");
    EXPECT_FALSE(registry.add_for_page("quiet", quiet, claiming(1)));
}

}  // namespace
}  // namespace shell
