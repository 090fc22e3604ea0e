#pragma once

// Text that a page or another process controls, made safe for a log line: it
// cannot forge lines, move the terminal's cursor or flood the log.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// How much of a foreign text a log line shows.
inline constexpr std::size_t k_log_text_limit = 96;

// Printable ASCII stays as it is, a backslash is doubled, every other byte
// (control characters, bytes of non-ASCII characters) becomes \xNN. Text
// beyond `limit` bytes is cut off and replaced by "...(N bytes)", N being the
// whole text's size.
inline std::string escaped_for_log(std::string_view text, std::size_t limit = k_log_text_limit) {
    static constexpr char digits[] = "0123456789abcdef";
    const std::string_view shown = text.substr(0, limit);
    std::string out;
    out.reserve(shown.size() + 16);
    for (char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0xf]);
        }
    }
    if (shown.size() < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

// Lets at most `lines` lines through in each period of `period`; the lines
// held back are counted, and the next line let through reports their number
// first. Not thread-safe: one writer.
class LogRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    LogRateLimit(std::size_t lines, Clock::duration period) : m_lines(lines), m_period(period) {}

    struct Admission {
        bool write = false;
        std::size_t dropped_before = 0;  // lines held back since the last one written, when `write`
    };

    Admission admit(Clock::time_point now = Clock::now()) {
        if (now - m_period_start >= m_period) {
            m_period_start = now;
            m_written = 0;
        }
        if (m_written >= m_lines) {
            ++m_dropped;
            return {};
        }
        ++m_written;
        Admission admitted{true, m_dropped};
        m_dropped = 0;
        return admitted;
    }

private:
    std::size_t m_lines;
    Clock::duration m_period;
    Clock::time_point m_period_start{};
    std::size_t m_written = 0;
    std::size_t m_dropped = 0;
};

}  // namespace base
