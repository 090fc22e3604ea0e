#pragma once

// A fixed-size pool of worker threads for commands that must not hold up the
// main thread. Threads start with the first task, not at start-up.

#include "bridge/command_family.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {

class WorkerPool final : public bridge::TaskRunner {
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void run_in_background(std::function<void()> task) override;

private:
    void work();

    std::size_t m_size;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

}  // namespace shell
