/*
 * Chooses between reload and give up on each web process death, counting only the deaths inside a
 * sliding time window.
 */
#include "shell/web_process_recovery.hpp"

namespace shell {

WebProcessRecovery::Action WebProcessRecovery::on_terminated(Clock::time_point now) {
    if (m_gave_up) return Action::give_up;
    while (!m_recent.empty() && now - m_recent.front() >= m_window) m_recent.pop_front();
    m_recent.push_back(now);
    if (m_recent.size() >= m_limit) {
        m_gave_up = true;
        m_recent.clear();
        return Action::give_up;
    }
    return Action::reload;
}

}  // namespace shell
