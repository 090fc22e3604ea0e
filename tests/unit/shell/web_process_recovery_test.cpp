// When a window loads its page again after its web process died, and when it
// stops trying.

#include "shell/web_process_recovery.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace shell {
namespace {

using Action = WebProcessRecovery::Action;
using std::chrono::milliseconds;

struct DeathsCase {
    const char* name;
    std::vector<long> deaths_ms;  // when each death is seen, from an arbitrary start
    std::vector<Action> expected;
};

TEST(WebProcessRecovery, ReloadsUntilThreeDeathsFallWithinOneMinute) {
    const auto R = Action::reload;
    const auto G = Action::give_up;
    const DeathsCase cases[] = {
        {"one death", {0}, {R}},
        {"two quick deaths", {0, 10}, {R, R}},
        {"three quick deaths", {0, 10, 20}, {R, R, G}},
        {"three at once", {0, 0, 0}, {R, R, G}},
        {"the third just inside the minute", {0, 30'000, 59'999}, {R, R, G}},
        // A death a whole minute old no longer counts.
        {"the third exactly a minute after the first", {0, 30'000, 60'000}, {R, R, R}},
        {"one a minute, for a long time", {0, 60'000, 120'000, 180'000, 240'000}, {R, R, R, R, R}},
        {"slow, then a burst", {0, 61'000, 200'000, 200'100, 200'200}, {R, R, R, R, G}},
        {"two old and two new do not make three", {0, 1'000, 70'000, 70'500}, {R, R, R, R}},
        // Having given up, it never reloads again, however long it has been.
        {"deaths after giving up", {0, 1, 2, 3'600'000, 7'200'000}, {R, R, G, G, G}},
    };
    const auto start = WebProcessRecovery::Clock::time_point{} + std::chrono::hours(1);
    for (const DeathsCase& c : cases) {
        SCOPED_TRACE(c.name);
        WebProcessRecovery recovery;
        std::vector<Action> got;
        for (long at : c.deaths_ms) got.push_back(recovery.on_terminated(start + milliseconds(at)));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(recovery.gave_up(), c.expected.back() == G);
    }
}

TEST(WebProcessRecovery, TheLimitAndTheWindowAreTheCallers) {
    WebProcessRecovery once(1, std::chrono::seconds(5));
    EXPECT_EQ(once.on_terminated({}), Action::give_up);

    WebProcessRecovery short_window(2, std::chrono::seconds(5));
    const WebProcessRecovery::Clock::time_point t0{};
    EXPECT_EQ(short_window.on_terminated(t0), Action::reload);
    EXPECT_EQ(short_window.on_terminated(t0 + std::chrono::seconds(5)), Action::reload);
    EXPECT_EQ(short_window.on_terminated(t0 + std::chrono::seconds(9)), Action::give_up);
}

}  // namespace
}  // namespace shell
