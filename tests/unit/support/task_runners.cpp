/*
 * Member bodies for the test task runners. HeldTasks releases held work in order. RefusingTasks
 * refuses through try_run_in_background and fails the test if plain run_in_background is used.
 * ThreadTasks starts one thread per task, records its id, and joins every thread when destroyed.
 */
#include "tests/unit/support/task_runners.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test_support {

void HeldTasks::run_all() {
    // Tasks handed over while these run are held for the next run_all.
    auto tasks = std::move(m_tasks);
    m_tasks.clear();
    for (auto& task : tasks) task();
}

std::function<void()> HeldTasks::take_first() {
    // An empty queue throws instead of calling front() on it.
    if (m_tasks.empty()) throw std::logic_error("no task is held");
    auto task = std::move(m_tasks.front());
    m_tasks.erase(m_tasks.begin());
    return task;
}

// A family that uses the plain call never learns of the refusal, so the test fails.
void RefusingTasks::run_in_background(std::function<void()>) { ADD_FAILURE() << "the refusal went unheard"; }

base::Result<void> RefusingTasks::try_run_in_background(std::function<void()>) { return base::Error{m_reason}; }

ThreadTasks::~ThreadTasks() {
    for (auto& thread : m_threads) thread.join();
}

void ThreadTasks::run_in_background(std::function<void()> task) {
    // The lock keeps threads and ids in step when tasks hand over work from their own threads.
    std::lock_guard lock(m_mutex);
    m_threads.emplace_back(std::move(task));
    m_ids.push_back(m_threads.back().get_id());
}

std::vector<std::thread::id> ThreadTasks::ids() const {
    std::lock_guard lock(m_mutex);
    return m_ids;
}

}  // namespace test_support
