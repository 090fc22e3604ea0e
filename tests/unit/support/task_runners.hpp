#pragma once

// Task runners a test hands a command family in place of the shell's worker
// pool: each decides when, where or whether a family's background work runs.

#include "bridge/command_family.hpp"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// Runs each task as soon as it is handed over.
class InlineTasks final : public bridge::TaskRunner {
public:
    void run_in_background(std::function<void()> task) override { task(); }
};

// Keeps tasks until the test runs or drops them.
class HeldTasks final : public bridge::TaskRunner {
public:
    void run_in_background(std::function<void()> task) override { m_tasks.push_back(std::move(task)); }
    std::size_t waiting() const { return m_tasks.size(); }
    void run_all();
    // The oldest task still held, for the test to run where it likes.
    std::function<void()> take_first();
    // Destroys every held task unrun, as a pool that shuts down does.
    void drop_all() { m_tasks.clear(); }

private:
    std::vector<std::function<void()>> m_tasks;
};

// A pool that takes no more work: every task is refused with `reason`.
class RefusingTasks final : public bridge::TaskRunner {
public:
    explicit RefusingTasks(std::string reason) : m_reason(std::move(reason)) {}
    void run_in_background(std::function<void()> task) override;
    base::Result<void> try_run_in_background(std::function<void()> task) override;

private:
    std::string m_reason;
};

// Runs every task on a thread of its own, as the shell's worker pool would;
// the threads are joined when the runner goes.
class ThreadTasks final : public bridge::TaskRunner {
public:
    ThreadTasks() = default;
    ThreadTasks(const ThreadTasks&) = delete;
    ThreadTasks& operator=(const ThreadTasks&) = delete;
    ~ThreadTasks() override;

    void run_in_background(std::function<void()> task) override;
    // The threads started so far, in order.
    std::vector<std::thread::id> ids() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::vector<std::thread::id> m_ids;
};

}  // namespace test_support
