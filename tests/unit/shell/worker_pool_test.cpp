// The worker pool under faults and load: a full queue refuses with a clear
// text, a task that throws ends only itself, and a thread that cannot start
// refuses the task that needed it; none of them ends the process.

#include "shell/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace shell {
namespace {

using namespace std::chrono_literals;

// A task that holds its worker until released, and says when it has started.
// Released at the latest when it goes, so a failed check cannot leave the
// pool waiting for its worker forever.
struct Blocker {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool opened = false;

    ~Blocker() { open(); }
    void open() {
        if (!std::exchange(opened, true)) release.set_value();
    }
    std::function<void()> task() {
        return [this, released = released] {
            started.set_value();
            released.wait();
        };
    }
};

TEST(WorkerPool, AFullQueueRefusesWithAClearTextAndRunsWhatItTook) {
    WorkerPool pool(1);
    Blocker blocker;
    ASSERT_TRUE(pool.try_run_in_background(blocker.task()));
    ASSERT_EQ(blocker.started.get_future().wait_for(30s), std::future_status::ready);

    std::atomic<std::size_t> ran = 0;
    for (std::size_t i = 0; i < k_max_queued_tasks; ++i) {
        ASSERT_TRUE(pool.try_run_in_background([&ran] { ++ran; })) << "task " << i;
    }
    bool refused_ran = false;
    auto refused = pool.try_run_in_background([&refused_ran] { refused_ran = true; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "too many commands are waiting for a worker (256); try again when some have answered");

    std::promise<void> last_ran;
    blocker.open();
    // Room again once the queue drains; this one runs after all the others.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (pool.try_run_in_background([&last_ran] { last_ran.set_value(); })) break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(last_ran.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_EQ(ran.load(), k_max_queued_tasks);
    EXPECT_FALSE(refused_ran);
}

TEST(WorkerPool, ATaskThatThrowsAnswersItsCallAndTheWorkerGoesOn) {
    WorkerPool pool(1);
    std::promise<bridge::CallOutcome> outcome;
    auto reply =
        std::make_shared<bridge::Reply>([&outcome](bridge::CallOutcome o) { outcome.set_value(std::move(o)); });
    ASSERT_TRUE(pool.try_run_in_background([reply] { throw std::runtime_error("decoder blew up"); }));
    ASSERT_TRUE(pool.try_run_in_background([] { throw 42; }));  // not even an exception type
    reply.reset();

    auto answered = outcome.get_future();
    ASSERT_EQ(answered.wait_for(30s), std::future_status::ready);
    const bridge::CallOutcome settled = answered.get();
    EXPECT_FALSE(settled.ok);
    EXPECT_EQ(settled.value, "the command ended without an answer");

    std::promise<void> next;
    ASSERT_TRUE(pool.try_run_in_background([&next] { next.set_value(); }));
    EXPECT_EQ(next.get_future().wait_for(30s), std::future_status::ready);
}

TEST(WorkerPool, AThreadThatCannotStartRefusesOnlyTheTaskThatNeededIt) {
    // The system refuses the first thread, then allows them.
    int starts = 0;
    WorkerPool pool(2, k_max_queued_tasks, [&starts](std::function<void()> body) {
        if (++starts == 1) throw std::system_error(EAGAIN, std::generic_category(), "thread");
        return std::thread(std::move(body));
    });
    bool refused_ran = false;
    auto refused = pool.try_run_in_background([&refused_ran] { refused_ran = true; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "cannot start a worker thread: thread: Resource temporarily unavailable");

    std::promise<void> ran;
    ASSERT_TRUE(pool.try_run_in_background([&ran] { ran.set_value(); }));
    EXPECT_EQ(ran.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(refused_ran);
}

TEST(WorkerPool, AStartedThreadTakesTheTaskWhenASecondCannotStart) {
    int starts = 0;
    WorkerPool pool(2, k_max_queued_tasks, [&starts](std::function<void()> body) {
        if (++starts > 1) throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::move(body));
    });
    std::promise<void> first, second;
    ASSERT_TRUE(pool.try_run_in_background([&first] { first.set_value(); }));
    ASSERT_TRUE(pool.try_run_in_background([&second] { second.set_value(); }));
    EXPECT_EQ(first.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_EQ(second.get_future().wait_for(30s), std::future_status::ready);
}

}  // namespace
}  // namespace shell
