/*
 * Keeps a Reply to one answer. settle takes the callback out before calling it, so any later
 * answer finds nothing to call. A reply overwritten or destroyed while still holding its callback
 * rejects its call with a fixed message.
 */
#include "bridge/command_family.hpp"

namespace bridge {

Reply& Reply::operator=(Reply&& other) noexcept {
    if (this != &other) {
        if (m_settle) settle(CallOutcome::failure("the command ended without an answer"));
        m_settle = std::exchange(other.m_settle, nullptr);
    }
    return *this;
}

Reply::~Reply() {
    if (m_settle) settle(CallOutcome::failure("the command ended without an answer"));
}

void Reply::settle(CallOutcome outcome) {
    // Only the first answer counts.
    if (auto settle_once = std::exchange(m_settle, nullptr)) settle_once(std::move(outcome));
}

}  // namespace bridge
