/*
 * Calls a command family the way the router does and records how the call was settled. start wraps
 * a counting Reply around a shared Answer, invokes the family as window "main" with this caller's
 * web view, and returns the Answer. That Answer may still change later, when held tasks run. call
 * and call_bytes use InlineTasks, so their copy is final when they return.
 */
#include "family_call.hpp"

namespace shell_test {

void HeldTasks::run_all() {
    // The list is moved out before running, so a task that hands over new work adds to a fresh
    // list. That new work waits for the next run_all. clear puts the moved-from vector in a known
    // empty state.
    auto tasks = std::move(m_tasks);
    m_tasks.clear();
    for (auto& task : tasks) task();
}

std::string Answer::error() const {
    // times != 1 covers both a call never settled and one settled twice or more.
    if (times != 1) return "<settled " + std::to_string(times) + " times>";
    if (outcome.ok) return "<succeeded with " + outcome.value.dump() + ">";
    if (!outcome.value.is_string()) return "<error value is not a string: " + outcome.value.dump() + ">";
    return outcome.value.get<std::string>();
}

std::shared_ptr<Answer> FamilyCaller::start(std::string_view command, bridge::Payload payload,
                                            bridge::TaskRunner& tasks) {
    auto answer = std::make_shared<Answer>();
    // The reply owns a shared_ptr to the answer, so a settlement that comes after start returns
    // still writes into a live Answer.
    bridge::Reply reply([answer](bridge::CallOutcome outcome) {
        ++answer->times;
        answer->outcome = std::move(outcome);
    });
    // The call's own values die when invoke returns, as they do in the router.
    const bridge::Caller caller{"main", m_webview, "app://localhost/index.html", {}};
    const std::string name(command);
    m_family.invoke(bridge::Invocation{name, payload, caller, tasks}, std::move(reply));
    return answer;
}

Answer FamilyCaller::call(std::string_view command, bridge::Json args) {
    InlineTasks tasks;
    // Returns a copy of the Answer as it stands once the inline tasks have run.
    return *start(command, bridge::Payload{std::move(args)}, tasks);
}

Answer FamilyCaller::call_bytes(std::string_view command, std::vector<std::uint8_t> bytes) {
    InlineTasks tasks;
    return *start(command, bridge::Payload{std::move(bytes)}, tasks);
}

}  // namespace shell_test
