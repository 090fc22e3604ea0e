#pragma once

// Calling a command family as the router does, without a web view: one call,
// its answer, and a task runner the test drives.

#include "bridge/command_family.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell_test {

// Runs each task as soon as it is handed over.
class InlineTasks final : public bridge::TaskRunner {
public:
    void run_in_background(std::function<void()> task) override { task(); }
};

// Keeps tasks until the test runs them.
class HeldTasks final : public bridge::TaskRunner {
public:
    void run_in_background(std::function<void()> task) override { m_tasks.push_back(std::move(task)); }
    void run_all();
    std::size_t waiting() const { return m_tasks.size(); }

private:
    std::vector<std::function<void()>> m_tasks;
};

// How a call was settled; `times` counts the settlements.
struct Answer {
    int times = 0;
    bridge::CallOutcome outcome;

    bool ok() const { return times == 1 && outcome.ok; }
    // The error text, or a note that the call did not fail once.
    std::string error() const;
};

class FamilyCaller {
public:
    explicit FamilyCaller(bridge::CommandFamily& family, std::string webview = "main")
        : m_family(family), m_webview(std::move(webview)) {}

    // Answers the call; the answer is complete once the family's tasks ran.
    std::shared_ptr<Answer> start(std::string_view command, bridge::Payload payload, bridge::TaskRunner& tasks);

    // A call whose tasks run at once.
    Answer call(std::string_view command, bridge::Json args);
    Answer call_bytes(std::string_view command, std::vector<std::uint8_t> bytes);

private:
    bridge::CommandFamily& m_family;
    std::string m_webview;
};

}  // namespace shell_test
