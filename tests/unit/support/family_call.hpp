#pragma once

// Calling a command family as the router does, without a web view: one call
// from a page of the given window and web view, and how it was answered.

#include "bridge/command_family.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Where a call comes from.
struct CallerLabels {
    std::string window = "main";
    std::string webview = "main";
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
    explicit FamilyCaller(bridge::CommandFamily& family, CallerLabels labels = {})
        : m_family(family), m_labels(std::move(labels)) {}

    // Answers the call; the answer is complete once the family's tasks ran.
    std::shared_ptr<Answer> start(std::string_view command, bridge::Payload payload, bridge::TaskRunner& tasks);

    // A call whose tasks run at once.
    Answer call(std::string_view command, bridge::Json args);
    Answer call_bytes(std::string_view command, std::vector<std::uint8_t> bytes);

private:
    bridge::CommandFamily& m_family;
    CallerLabels m_labels;
};

// One call to a command the family handles, which it answers before invoke
// returns (a failure of the test otherwise): its outcome.
bridge::CallOutcome call(bridge::CommandFamily& family, std::string_view command,
                         bridge::Json args = bridge::Json::object(), CallerLabels labels = {});

// The result of a call that must succeed.
bridge::Json value_of(const bridge::CallOutcome& outcome);

// The error text of a call that must fail.
std::string error_of(const bridge::CallOutcome& outcome);

}  // namespace test_support
