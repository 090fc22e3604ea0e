#pragma once

// Calls one command of a family the way the router does, and waits for
// nothing: the families under test answer before invoke returns.

#include "bridge/command_family.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace shell::testing_support {

class InlineTasks final : public bridge::TaskRunner {
public:
    void run_in_background(std::function<void()> task) override { task(); }
};

struct CallerLabels {
    std::string window = "main";
    std::string webview = "main";
};

inline bridge::CallOutcome call(bridge::CommandFamily& family, std::string_view command, bridge::Json args = bridge::Json::object(),
                                CallerLabels labels = {}) {
    InlineTasks tasks;
    bridge::Payload payload{std::move(args)};
    bridge::Caller caller{labels.window, labels.webview, "app://localhost/", {}};
    std::optional<bridge::CallOutcome> outcome;
    EXPECT_TRUE(family.handles(command)) << command;
    family.invoke(bridge::Invocation{command, payload, caller, tasks},
                  bridge::Reply([&outcome](bridge::CallOutcome o) { outcome = std::move(o); }));
    EXPECT_TRUE(outcome.has_value()) << command << " did not answer at once";
    return outcome.value_or(bridge::CallOutcome::failure("no answer"));
}

// The result of a call that must succeed.
inline bridge::Json value_of(const bridge::CallOutcome& outcome) {
    EXPECT_TRUE(outcome.ok) << outcome.value.dump();
    return outcome.value;
}

// The error text of a call that must fail.
inline std::string error_of(const bridge::CallOutcome& outcome) {
    EXPECT_FALSE(outcome.ok) << outcome.value.dump();
    return outcome.value.is_string() ? outcome.value.get<std::string>() : outcome.value.dump();
}

}  // namespace shell::testing_support
