#include "bridge/access/channel_registry.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace bridge {
namespace {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

TEST(ChannelRegistry, FetchTakesQueuedDataOldestFirst) {
    ChannelRegistry registry;
    std::uint64_t id = registry.create();
    std::uint64_t other = registry.create();
    EXPECT_NE(id, other);

    ASSERT_TRUE(registry.push(id, Json{{"n", 1}}));
    ASSERT_TRUE(registry.push(id, Bytes{1, 2, 3}));
    ASSERT_TRUE(registry.push(other, Json("elsewhere")));
    ASSERT_TRUE(registry.push(id, Json("last")));

    auto fetched = registry.fetch(id);
    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_EQ(fetched->messages, (std::vector<ChannelMessage>{Json{{"n", 1}}, Bytes{1, 2, 3}, Json("last")}));
    EXPECT_FALSE(fetched->closed);

    // Taken once: the next fetch finds an empty, still open channel.
    auto again = registry.fetch(id);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->messages.empty());
    EXPECT_EQ(registry.fetch(other)->messages, std::vector<ChannelMessage>{Json("elsewhere")});
}

TEST(ChannelRegistry, UnknownChannelsAreErrors) {
    ChannelRegistry registry;
    auto fetched = registry.fetch(42);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), "channel 42 not found");
    auto pushed = registry.push(42, Json(1));
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error(), "channel 42 not found");
    auto closed = registry.close(42);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), "channel 42 not found");
}

TEST(ChannelRegistry, ClosedChannelHandsOverItsRestOnceThenIsGone) {
    ChannelRegistry registry;
    std::uint64_t id = registry.create();
    ASSERT_TRUE(registry.push(id, Json("tail")));
    ASSERT_TRUE(registry.close(id));

    auto pushed = registry.push(id, Json("late"));
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error(), "channel " + std::to_string(id) + " is closed");

    auto fetched = registry.fetch(id);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->closed);
    EXPECT_EQ(fetched->messages, std::vector<ChannelMessage>{Json("tail")});
    EXPECT_EQ(registry.size(), 0u);

    auto gone = registry.fetch(id);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "channel " + std::to_string(id) + " not found");
    // Ids are not reused.
    EXPECT_NE(registry.create(), id);
}

TEST(ChannelRegistry, RefusesPushesBeyondItsLimitsUntilFetched) {
    ChannelRegistry by_count(ChannelLimits{.max_messages = 2, .max_bytes = 1000});
    std::uint64_t a = by_count.create();
    ASSERT_TRUE(by_count.push(a, Json(1)));
    ASSERT_TRUE(by_count.push(a, Json(2)));
    auto full = by_count.push(a, Json(3));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error(), "channel " + std::to_string(a) + " is full");
    EXPECT_EQ(by_count.fetch(a)->messages.size(), 2u);
    EXPECT_TRUE(by_count.push(a, Json(3)));

    ChannelRegistry by_size(ChannelLimits{.max_messages = 100, .max_bytes = 10});
    std::uint64_t b = by_size.create();
    ASSERT_TRUE(by_size.push(b, Bytes(5)));
    ASSERT_TRUE(by_size.push(b, Json("ab")));  // serialised as "ab" with quotes: 4 bytes, 9 in all
    EXPECT_FALSE(by_size.push(b, Bytes(2)));
    EXPECT_TRUE(by_size.push(b, Bytes(1)));    // exactly at the limit
    EXPECT_FALSE(by_size.push(b, Bytes(1)));
    EXPECT_FALSE(by_size.push(b, Bytes(100)));
    EXPECT_EQ(by_size.fetch(b)->messages.size(), 3u);
    EXPECT_TRUE(by_size.push(b, Bytes(10)));
}

TEST(ChannelRegistry, ConcurrentPushersLoseAndReorderNothing) {
    ChannelRegistry registry(ChannelLimits{.max_messages = 64, .max_bytes = 1u << 20});
    const std::uint64_t id = registry.create();
    constexpr int producers = 4;
    constexpr int per_producer = 2000;

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&registry, id, p] {
            for (int seq = 0; seq < per_producer;) {
                // A full channel is a refusal, not a loss: wait for the reader.
                if (registry.push(id, Json{{"p", p}, {"seq", seq}})) {
                    ++seq;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    }

    std::vector<int> next(producers, 0);
    int received = 0;
    bool in_order = true;
    while (received < producers * per_producer) {
        auto fetched = registry.fetch(id);
        ASSERT_TRUE(fetched) << fetched.error();
        for (const ChannelMessage& message : fetched->messages) {
            const Json& json = std::get<Json>(message);
            int p = json.at("p").get<int>();
            in_order = in_order && json.at("seq").get<int>() == next[static_cast<std::size_t>(p)];
            ++next[static_cast<std::size_t>(p)];
            ++received;
        }
        if (fetched->messages.empty()) std::this_thread::yield();
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(next, std::vector<int>(producers, per_producer));
    EXPECT_TRUE(registry.fetch(id)->messages.empty());
}

}  // namespace
}  // namespace bridge
