/*
 * Tests ChannelRegistry, which keeps a queue of JSON or byte messages per channel id, each channel
 * owned by the web-view label given to create. push appends to a queue. fetch hands the owning web
 * view everything queued in one batch. After close, one last fetch returns the rest and removes
 * the channel. drop_webview removes a web view's channels together with their unread data. An
 * unknown id, a closed or full channel and a fetch by another web view are all errors with fixed
 * texts.
 */
#include "bridge/access/channel_registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace bridge {
namespace {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Two channels of the same web view get different ids. A fetch returns one channel's messages in
// push order, JSON and bytes mixed, with nothing from the other channel.
TEST(ChannelRegistry, FetchTakesQueuedDataOldestFirst) {
    ChannelRegistry registry;
    std::uint64_t id = registry.create("main");
    std::uint64_t other = registry.create("main");
    EXPECT_NE(id, other);

    ASSERT_TRUE(registry.push(id, Json{{"n", 1}}));
    ASSERT_TRUE(registry.push(id, Bytes{1, 2, 3}));
    ASSERT_TRUE(registry.push(other, Json("elsewhere")));
    ASSERT_TRUE(registry.push(id, Json("last")));

    auto fetched = registry.fetch(id, "main");
    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_EQ(fetched->messages, (std::vector<ChannelMessage>{Json{{"n", 1}}, Bytes{1, 2, 3}, Json("last")}));
    EXPECT_FALSE(fetched->closed);

    // Taken once: the next fetch finds an empty, still open channel.
    auto again = registry.fetch(id, "main");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->messages.empty());
    EXPECT_EQ(registry.fetch(other, "main")->messages, std::vector<ChannelMessage>{Json("elsewhere")});
}

// All three operations give the same text for an unknown id.
TEST(ChannelRegistry, UnknownChannelsAreErrors) {
    ChannelRegistry registry;
    auto fetched = registry.fetch(42, "main");
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), "channel 42 not found");
    auto pushed = registry.push(42, Json(1));
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error(), "channel 42 not found");
    auto closed = registry.close(42);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), "channel 42 not found");
}

// After close, push is refused with "is closed". The next fetch returns closed with the remaining
// message and removes the channel, so size drops to 0 and a further fetch finds nothing.
TEST(ChannelRegistry, ClosedChannelHandsOverItsRestOnceThenIsGone) {
    ChannelRegistry registry;
    std::uint64_t id = registry.create("main");
    ASSERT_TRUE(registry.push(id, Json("tail")));
    ASSERT_TRUE(registry.close(id));

    auto pushed = registry.push(id, Json("late"));
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error(), "channel " + std::to_string(id) + " is closed");

    auto fetched = registry.fetch(id, "main");
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->closed);
    EXPECT_EQ(fetched->messages, std::vector<ChannelMessage>{Json("tail")});
    EXPECT_EQ(registry.size(), 0u);

    auto gone = registry.fetch(id, "main");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "channel " + std::to_string(id) + " not found");
    // A fresh channel gets another id.
    EXPECT_NE(registry.create("main"), id);
}

TEST(ChannelRegistry, OnlyTheOwningWebViewFetchesAndItsPageTakesTheChannelsAlong) {
    ChannelRegistry registry;
    const std::uint64_t mine = registry.create("main");
    const std::uint64_t theirs = registry.create("second");
    ASSERT_TRUE(registry.push(mine, Json("for main")));
    ASSERT_TRUE(registry.push(theirs, Json("for second")));

    // Another web view hears what an unknown id would answer, and takes nothing.
    for (const char* other : {"second", "Main", ""}) {
        SCOPED_TRACE(other);
        auto stolen = registry.fetch(mine, other);
        ASSERT_FALSE(stolen);
        EXPECT_EQ(stolen.error(), "channel " + std::to_string(mine) + " not found");
    }
    EXPECT_EQ(registry.fetch(mine, "main")->messages, std::vector<ChannelMessage>{Json("for main")});

    // The page of `main` goes: its channel goes too, even for `main`'s next page.
    ASSERT_TRUE(registry.push(mine, Json("late")));
    // Dropping "main" discards its queued "late" message along with the channel. The channel of
    // "second" is untouched.
    registry.drop_webview("main");
    auto after = registry.fetch(mine, "main");
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error(), "channel " + std::to_string(mine) + " not found");
    auto pushed = registry.push(mine, Json("later"));
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error(), "channel " + std::to_string(mine) + " not found");
    EXPECT_EQ(registry.fetch(theirs, "second")->messages, std::vector<ChannelMessage>{Json("for second")});
    EXPECT_EQ(registry.size(), 1u);
}

// Bounds 0 and 2^53 keep every id above zero and exactly representable as a JavaScript number. At
// least one id above 2^32 shows the range is wider than 32 bits. Sorting and then adjacent_find
// shows there are no duplicates among the 1000.
TEST(ChannelRegistry, IdsAreRandomNumbersAPageReadsExactly) {
    ChannelRegistry registry;
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 1000; ++i) ids.push_back(registry.create("main"));
    bool any_above_32_bits = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GT(ids[i], 0u);
        EXPECT_LT(ids[i], std::uint64_t{1} << 53);
        any_above_32_bits = any_above_32_bits || ids[i] >= (std::uint64_t{1} << 32);
        // A counter would show as neighbours; random ids of 53 bits practically never are.
        if (i > 0) {
            EXPECT_NE(ids[i], ids[i - 1] + 1);
        }
    }
    EXPECT_TRUE(any_above_32_bits);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(registry.size(), 1000u);
}

// A full channel refuses a push until a fetch empties it. The count limit is reached at two
// messages.
TEST(ChannelRegistry, RefusesPushesBeyondItsLimitsUntilFetched) {
    ChannelRegistry by_count(ChannelLimits{.max_messages = 2, .max_bytes = 1000});
    std::uint64_t a = by_count.create("main");
    ASSERT_TRUE(by_count.push(a, Json(1)));
    ASSERT_TRUE(by_count.push(a, Json(2)));
    auto full = by_count.push(a, Json(3));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error(), "channel " + std::to_string(a) + " is full");
    EXPECT_EQ(by_count.fetch(a, "main")->messages.size(), 2u);
    EXPECT_TRUE(by_count.push(a, Json(3)));

    ChannelRegistry by_size(ChannelLimits{.max_messages = 100, .max_bytes = 10});
    std::uint64_t b = by_size.create("main");
    ASSERT_TRUE(by_size.push(b, Bytes(5)));
    ASSERT_TRUE(by_size.push(b, Json("ab")));  // serialised as "ab" with quotes: 4 bytes, 9 in all
    // 9 bytes are queued, and 2 more would make 11, past the limit of 10.
    EXPECT_FALSE(by_size.push(b, Bytes(2)));
    EXPECT_TRUE(by_size.push(b, Bytes(1)));  // exactly at the limit
    EXPECT_FALSE(by_size.push(b, Bytes(1)));
    EXPECT_FALSE(by_size.push(b, Bytes(100)));
    EXPECT_EQ(by_size.fetch(b, "main")->messages.size(), 3u);
    // The fetch emptied the queue, so a single push of exactly 10 bytes fits.
    EXPECT_TRUE(by_size.push(b, Bytes(10)));
}

TEST(ChannelRegistry, ConcurrentPushersLoseAndReorderNothing) {
    // With room for only 64 messages, 8000 pushes from four threads keep filling the channel, so
    // refusals and retries are exercised throughout.
    ChannelRegistry registry(ChannelLimits{.max_messages = 64, .max_bytes = 1u << 20});
    const std::uint64_t id = registry.create("main");
    constexpr int producers = 4;
    constexpr int per_producer = 2000;

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&registry, id, p] {
            // seq only advances when a push is accepted, so a refused message is retried rather
            // than skipped.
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

    // next[p] holds the seq expected next from producer p. Matching it for every message proves no
    // message was lost or reordered within a producer.
    std::vector<int> next(producers, 0);
    int received = 0;
    bool in_order = true;
    while (received < producers * per_producer) {
        auto fetched = registry.fetch(id, "main");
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
    // Every thread has joined and all 8000 messages were counted, so nothing may be left queued.
    EXPECT_TRUE(registry.fetch(id, "main")->messages.empty());
}

}  // namespace
}  // namespace bridge
