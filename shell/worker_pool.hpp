#pragma once

// A fixed-size pool of worker threads for commands that must not hold up the
// main thread. Threads start with the first task, not at start-up. The queue
// is bounded, a task that throws ends only itself, and a thread that cannot
// start refuses the one task that needed it.

#include "bridge/command_family.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {

// Waiting tasks beyond this are refused: a page cannot queue work without bound.
inline constexpr std::size_t k_max_queued_tasks = 256;

std::string worker_queue_full(std::size_t bound);  // the refusal of a task over the bound

class WorkerPool final : public bridge::TaskRunner {
public:
    // Starts one thread running `body`; throws std::system_error when it cannot.
    using StartThread = std::function<std::thread(std::function<void()> body)>;

    explicit WorkerPool(std::size_t threads, std::size_t max_queued = k_max_queued_tasks,
                        StartThread start_thread = {});
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void run_in_background(std::function<void()> task) override;
    base::Result<void> try_run_in_background(std::function<void()> task) override;

private:
    void work();

    std::size_t m_size;
    std::size_t m_max_queued;
    StartThread m_start_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

}  // namespace shell
