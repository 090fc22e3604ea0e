/*
 * Helpers for calling a command family as the router would, from a page of a chosen window and web
 * view. FamilyCaller::start settles into a shared Answer through a counting Reply, and call and
 * call_bytes run tasks inline. The free call checks that the family claims the command and that it
 * answered exactly once before invoke returned; otherwise it substitutes a "no answer" failure.
 * value_of and error_of record a test failure when the outcome has the wrong sign, but still
 * return something the test can print.
 */
#include "tests/unit/support/family_call.hpp"

#include "tests/unit/support/task_runners.hpp"

#include <gtest/gtest.h>

namespace test_support {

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
    // The reply owns a shared_ptr to the answer, so a later settlement writes into a live Answer.
    bridge::Reply reply([answer](bridge::CallOutcome outcome) {
        ++answer->times;
        answer->outcome = std::move(outcome);
    });
    // The call's own values die when invoke returns, as they do in the router.
    const bridge::Caller caller{m_labels.window, m_labels.webview, "app://localhost/index.html", {}};
    const std::string name(command);
    m_family.invoke(bridge::Invocation{name, payload, caller, tasks}, std::move(reply));
    return answer;
}

Answer FamilyCaller::call(std::string_view command, bridge::Json args) {
    InlineTasks tasks;
    return *start(command, bridge::Payload{std::move(args)}, tasks);
}

Answer FamilyCaller::call_bytes(std::string_view command, std::vector<std::uint8_t> bytes) {
    InlineTasks tasks;
    return *start(command, bridge::Payload{std::move(bytes)}, tasks);
}

bridge::CallOutcome call(bridge::CommandFamily& family, std::string_view command, bridge::Json args,
                         CallerLabels labels) {
    // EXPECT rather than ASSERT, so the call is still made and its outcome reported.
    EXPECT_TRUE(family.handles(command)) << command;
    const Answer answer = FamilyCaller(family, std::move(labels)).call(command, std::move(args));
    EXPECT_EQ(answer.times, 1) << command << " did not answer at once";
    // Zero settlements, or more than one, both yield the "no answer" failure instead of whatever
    // the Answer last held.
    return answer.times == 1 ? answer.outcome : bridge::CallOutcome::failure("no answer");
}

bridge::Json value_of(const bridge::CallOutcome& outcome) {
    EXPECT_TRUE(outcome.ok) << outcome.value.dump();
    return outcome.value;
}

std::string error_of(const bridge::CallOutcome& outcome) {
    EXPECT_FALSE(outcome.ok) << outcome.value.dump();
    // An error value that is not a string is returned as its JSON text.
    return outcome.value.is_string() ? outcome.value.get<std::string>() : outcome.value.dump();
}

}  // namespace test_support
