#pragma once

// What a window does when the process that renders its page dies (a crash, an
// out-of-memory kill, a signal): it loads its first page again, unless the
// process keeps dying, in which case it stops and shows a short message
// instead of reloading for ever.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string_view>

namespace shell {

class WebProcessRecovery {
public:
    using Clock = std::chrono::steady_clock;

    enum class Action {
        reload,   // load the window's first page again
        give_up,  // show the message; the page stays gone
    };

    // Gives up on the `limit`-th death within `window`; a death older than
    // `window` no longer counts.
    explicit WebProcessRecovery(std::size_t limit = 3, Clock::duration window = std::chrono::minutes(1))
        : m_limit(limit), m_window(window) {}

    // Called once for each death of the web process, with the time it was seen.
    // Once it has given up it keeps giving up: nothing reloads the page again.
    Action on_terminated(Clock::time_point now);

    bool gave_up() const { return m_gave_up; }

private:
    std::size_t m_limit;
    Clock::duration m_window;
    std::deque<Clock::time_point> m_recent;
    bool m_gave_up = false;
};

// What the window shows once it has given up.
inline constexpr std::string_view k_web_process_gave_up_message =
    "This page stopped working several times and was not reloaded. Close the window and start the app again.";

}  // namespace shell
