// Cost of the access check as the router runs it for each incoming command:
// the page's origin from its address, then, under the capability set's
// mutex, the window's label and the look-up in the real resolved table.

#include "bridge/access/access_check.hpp"
#include "bridge/access/origin.hpp"
#include "bridge/access/resolve_capability_set.hpp"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <string_view>

namespace {

struct Call {
    std::string_view command;
    std::string_view page_url;
    std::string_view window_label;
    bool allowed;
};

void check(benchmark::State& state, Call call) {
    auto resolved = bridge::resolve_capability_set();
    if (!resolved) {
        state.SkipWithError(resolved.error().c_str());
        return;
    }
    const bridge::CapabilitySet capabilities = std::move(*resolved);
    std::mutex lock;
    const std::string label(call.window_label);
    // The case must decide as its name says, or its figure means nothing.
    {
        const auto origin = bridge::origin_of(call.page_url, "app", "localhost");
        if (bridge::check_access(capabilities, call.command, label, label, origin).allowed != call.allowed) {
            state.SkipWithError("the case does not decide as expected");
            return;
        }
    }
    for (auto _ : state) {
        const bridge::CommandOrigin origin = bridge::origin_of(call.page_url, "app", "localhost");
        bridge::AccessDecision decision;
        {
            std::lock_guard guard(lock);
            std::string window_label = label;
            decision = bridge::check_access(capabilities, call.command, window_label, label, origin);
        }
        benchmark::DoNotOptimize(decision);
    }
}

constexpr std::string_view k_local = "app://localhost/index.html";
constexpr std::string_view k_remote = "https://dashboard.example.com/studio?tab=1";

}  // namespace

BENCHMARK_CAPTURE(check, granted_local_main, Call{"plugin:app|name", k_local, "main", true});
BENCHMARK_CAPTURE(check, granted_last_of_table, Call{"plugin:window|title", k_local, "main", true});
BENCHMARK_CAPTURE(check, refused_remote, Call{"plugin:app|name", k_remote, "main", false});
BENCHMARK_CAPTURE(check, refused_other_window, Call{"plugin:app|name", k_local, "other", false});
BENCHMARK_CAPTURE(check, refused_not_in_table, Call{"plugin:window|start_dragging", k_local, "main", false});
BENCHMARK_CAPTURE(check, channel_data_remote, Call{"plugin:__BRIDGE_CHANNEL__|fetch", k_remote, "main", true});

BENCHMARK_MAIN();
