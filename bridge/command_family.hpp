#pragma once

// The contract between the page bridge's router and a command family: what a
// family gets for one call, and how it answers. Every call gets exactly one
// answer.

#include "bridge/access/capability_set.hpp"
#include "bridge/command_args.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bridge {

// The settled outcome of one call: the command's JSON result, or an error
// whose value is a JSON string.
struct CallOutcome {
    bool ok = false;
    Json value;

    static CallOutcome success(Json result) { return {true, std::move(result)}; }
    static CallOutcome failure(std::string message) { return {false, Json(std::move(message))}; }
};

// Settles one page call exactly once. Safe to use from any thread: the
// answer reaches the page on the main thread. A reply dropped without an
// answer rejects the call, so no page promise is left pending.
class Reply {
public:
    using Settle = std::function<void(CallOutcome)>;

    explicit Reply(Settle settle) : m_settle(std::move(settle)) {}
    Reply(Reply&& other) noexcept : m_settle(std::exchange(other.m_settle, nullptr)) {}
    Reply& operator=(Reply&& other) noexcept;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply();

    void resolve(Json result) { settle(CallOutcome::success(std::move(result))); }
    void reject(std::string message) { settle(CallOutcome::failure(std::move(message))); }
    void settle(CallOutcome outcome);

private:
    Settle m_settle;
};

// Who called: decided by the shell from what page script cannot forge.
struct Caller {
    std::string window_label;
    std::string webview_label;
    std::string page_url;
    std::vector<CommandGrant> grants;  // the grants that let the call through
};

// Work a family may hand off the main thread.
class TaskRunner {
public:
    virtual ~TaskRunner() = default;
    virtual void run_in_background(std::function<void()> task) = 0;
    // The same, or why the task cannot run (the queue is full, no thread
    // starts): the task is then dropped unrun and the caller answers its call.
    virtual base::Result<void> try_run_in_background(std::function<void()> task) {
        run_in_background(std::move(task));
        return {};
    }
};

struct Invocation {
    std::string_view command;  // the name without the "plugin:{family}|" prefix
    const Payload& payload;
    const Caller& caller;
    TaskRunner& tasks;
};

class CommandFamily {
public:
    virtual ~CommandFamily() = default;

    // The plugin name: "window" for "plugin:window|inner_size".
    virtual std::string_view name() const = 0;

    // Called once while the application is built, with the family's entry of
    // the manifest's plugin settings (null when there is none).
    virtual base::Result<void> initialize(const Json& setting) {
        (void)setting;
        return {};
    }

    // Scripts the family adds to every page, in order.
    virtual std::vector<std::string_view> page_scripts() const { return {}; }

    virtual bool handles(std::string_view command) const = 0;

    // Runs on the main thread; answers through `reply` now or later.
    virtual void invoke(const Invocation& call, Reply reply) = 0;
};

}  // namespace bridge
