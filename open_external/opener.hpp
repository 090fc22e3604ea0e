#pragma once

// Hands an address to the system's opener, either for the user's default
// application (detached: the opener outlives nothing of ours) or for a named
// application. Through an opener that takes the application's name (`-a`),
// the opener is waited for, so its exit status can be reported; through the
// application table, the program is the application itself and is started
// detached, like the default opener.
//
// Every failure reads "Scoped shell IO error: {}", with the operating system's
// error text when the program could not be started, or
// "Launcher {command line} failed with {status}" when a waited-for launch
// ended with anything but status 0.

#include "base/result.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace open_external {

// How to open an address in a named application where no opener takes an
// application name: application name -> program and leading arguments, the
// address appended last. A program without "/" is looked up in PATH when used.
// An empty entry, or a name not in the table, has no program on this system.
using AppTable = std::map<std::string, std::vector<std::string>, std::less<>>;

class Opener {
public:
    // `program` is an absolute path. Without `apps`, a named application is
    // asked for as `program address -a application` (the macOS opener's form).
    explicit Opener(std::string program, std::optional<AppTable> apps = std::nullopt);

    // macOS: /usr/bin/open, which takes `-a`. Elsewhere: xdg-open, resolved in
    // PATH once, here, with linux_app_table() for named applications.
    static Opener for_this_platform();

    // Starts `program address` in a session of its own, not as our child;
    // answers once it has started, without waiting for it.
    base::Result<void> open_detached(std::string_view address) const;

    // Runs the opener for `application` and waits (status 0 is success), or
    // with an application table starts the application's program detached.
    base::Result<void> open_with(std::string_view address, std::string_view application) const;

    const std::string& program() const { return m_program; }

    // The argv that open_with runs, program first.
    base::Result<std::vector<std::string>> with_command(std::string_view address, std::string_view application) const;

private:
    std::string m_program;
    std::optional<AppTable> m_apps;
};

// Named applications on Linux, where the desktop's opener takes no application
// name. Keys are the application names that `with` stands for:
//   Firefox        firefox <address>
//   Google Chrome  google-chrome <address>
//   Chromium       chromium <address>
//   xdg-open       xdg-open <address>
//   gio            gio open <address>
//   gnome-open, kde-open, wslview    that program <address>
//   Safari, open, start              none: Safari does not exist here, and
//                                    "open" and "start" name the macOS and
//                                    Windows openers as applications, which
//                                    exist on no Linux system either.
AppTable linux_app_table();

// A command line for messages: arguments joined by single spaces; one that is
// empty or holds a blank, a quote, a backslash or a control character is
// written in double quotes, with `"` and `\` escaped by a backslash and line
// feed, carriage return and tab as \n, \r and \t (other controls as \x{hh}).
std::string render_command_line(const std::vector<std::string>& argv);

// "exit status: N", or "signal: N" when the program was killed.
std::string describe_wait_status(int status);

}  // namespace open_external
