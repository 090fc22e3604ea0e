/*
 * Turns an address, and optionally an application name, into a program argv and starts it through
 * process_launch. The default opener is started detached. A named application goes either through
 * the opener's `-a` form, which is waited for and must exit 0, or through the application table,
 * whose program is resolved in PATH and started detached. render_command_line and
 * describe_wait_status build the text of the launcher-failure message.
 */
#include "open_external/opener.hpp"

#include "open_external/find_program.hpp"
#include "open_external/process_launch.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace open_external {

namespace {

// Every failure of this file passes through here, so all of them share the "Scoped shell IO error:
// " prefix the header promises.
base::Error io_error(std::string_view detail) {
    std::string message = "Scoped shell IO error: ";
    message.append(detail);
    return base::Error{std::move(message)};
}

// An empty argument is quoted so it stays visible in the message as "". For example, "a b" is
// quoted and "firefox" is not.
bool needs_quotes(std::string_view arg) {
    if (arg.empty()) return true;
    for (const char c : arg) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '"' || c == '\'' || c == '\\' || byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// Bytes at or above 0x80 are copied unchanged, so UTF-8 text passes through. For example, the
// argument a"b followed by a line feed becomes "a\"b\n".
void append_quoted(std::string& out, std::string_view arg) {
    out += '"';
    for (const char c : arg) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escaped[8];
                    // "\x{hh}" is six characters plus the terminator, so the 8-byte buffer always
                    // holds it.
                    std::snprintf(escaped, sizeof escaped, "\\x{%02x}", static_cast<unsigned>(byte));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

Opener::Opener(std::string program, std::optional<AppTable> apps)
    : m_program(std::move(program)), m_apps(std::move(apps)) {}

Opener Opener::for_this_platform() {
#if defined(__APPLE__)
    return Opener("/usr/bin/open");
#else
    // Without xdg-open in PATH at start, the usual place still yields the
    // system's own error ("No such file or directory") on each call.
    auto found = find_program("xdg-open");
    return Opener(found ? std::move(*found) : std::string("/usr/bin/xdg-open"), linux_app_table());
#endif
}

// The address reaches the opener as one argument. A start failure carries the operating system's
// text after the prefix.
base::Result<void> Opener::open_detached(std::string_view address) const {
    auto started = start_detached({m_program, std::string(address)});
    if (!started) return io_error(started.error());
    return {};
}

base::Result<std::vector<std::string>> Opener::with_command(std::string_view address,
                                                            std::string_view application) const {
    if (!m_apps) return std::vector<std::string>{m_program, std::string(address), "-a", std::string(application)};

    const auto entry = m_apps->find(application);
    // Empty entries such as Safari, open and start land here along with unknown names, e.g. "no
    // program for Safari on this system".
    if (entry == m_apps->end() || entry->second.empty()) {
        std::string detail = "no program for ";
        detail.append(application).append(" on this system");
        return io_error(detail);
    }
    std::vector<std::string> argv = entry->second;
    // Bare names are resolved on each call and replaced by the found path; leading arguments stay,
    // so "gio" runs as <found gio> open <address>.
    if (argv.front().find('/') == std::string::npos) {
        auto found = find_program(argv.front());
        // What starting a program that is not there would report.
        if (!found) return io_error(std::generic_category().message(ENOENT));
        argv.front() = std::move(*found);
    }
    argv.emplace_back(address);
    return argv;
}

base::Result<void> Opener::open_with(std::string_view address, std::string_view application) const {
    auto argv = ORVANE_TRY(with_command(address, application));
    if (m_apps) {
        // The program is the browser itself, which may stay up for hours:
        // answered once it has started, like the default opener.
        auto started = start_detached(argv);
        if (!started) return io_error(started.error());
        return {};
    }
    auto status = run_and_wait(argv);
    if (!status) return io_error(status.error());
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
    return io_error("Launcher " + render_command_line(argv) + " failed with " + describe_wait_status(*status));
}

AppTable linux_app_table() {
    return AppTable{
        {"Firefox", {"firefox"}},
        {"Google Chrome", {"google-chrome"}},
        {"Chromium", {"chromium"}},
        {"xdg-open", {"xdg-open"}},
        {"gio", {"gio", "open"}},
        {"gnome-open", {"gnome-open"}},
        {"kde-open", {"kde-open"}},
        {"wslview", {"wslview"}},
        {"Safari", {}},
        {"open", {}},
        {"start", {}},
    };
}

// The separator test compares addresses rather than values, so a later argument equal to the first
// still gets its space.
std::string render_command_line(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& arg : argv) {
        if (&arg != &argv.front()) line += ' ';
        if (needs_quotes(arg)) {
            append_quoted(line, arg);
        } else {
            line += arg;
        }
    }
    return line;
}

// A status that is neither an exit nor a signal, such as a stop, is shown as the raw number.
std::string describe_wait_status(int status) {
    if (WIFEXITED(status)) return "exit status: " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal: " + std::to_string(WTERMSIG(status));
    return "wait status: " + std::to_string(status);
}

}  // namespace open_external
