#include "shell/worker_pool.hpp"

#include <exception>

namespace shell {

std::string worker_queue_full(std::size_t bound) {
    return "too many commands are waiting for a worker (" + std::to_string(bound) +
           "); try again when some have answered";
}

WorkerPool::WorkerPool(std::size_t threads, std::size_t max_queued, StartThread start_thread)
    : m_size(threads == 0 ? 1 : threads), m_max_queued(max_queued),
      m_start_thread(start_thread ? std::move(start_thread)
                                  : [](std::function<void()> body) { return std::thread(std::move(body)); }) {
    // Room made now, so that keeping a started thread cannot fail.
    m_threads.reserve(m_size);
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) thread.join();
}

void WorkerPool::run_in_background(std::function<void()> task) {
    // A refused task is dropped unrun; whatever reply it holds answers its call.
    (void)try_run_in_background(std::move(task));
}

base::Result<void> WorkerPool::try_run_in_background(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.size() >= m_max_queued) return base::Error{worker_queue_full(m_max_queued)};
        if (m_threads.size() < m_size) {
            try {
                m_threads.push_back(m_start_thread([this] { work(); }));
            } catch (const std::exception& error) {
                // The threads that did start take the task; with none, nothing would.
                if (m_threads.empty()) return base::Error{std::string("cannot start a worker thread: ") + error.what()};
            }
        }
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return {};
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // A task that throws ends itself, not the process: the reply it holds
        // answers its call as it is dropped.
        try {
            task();
        } catch (...) {
        }
    }
}

}  // namespace shell
