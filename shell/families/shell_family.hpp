#pragma once

// The command family "shell" as the page bridge sees it: `open` hands an
// address to the system's opener on a worker thread, and every page gets the
// link script that sends new-window link clicks to it.

#include "bridge/command_family.hpp"
#include "open_external/open_validator.hpp"
#include "open_external/opener.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace shell {

class ShellFamily final : public bridge::CommandFamily {
public:
    // `opener` starts the programs: the platform's own in the app, a recording
    // stand-in in tests. `log` takes the warning given when opening is
    // switched off; by default it is dropped.
    explicit ShellFamily(open_external::Opener opener, open_external::LogHook log = {});

    std::string_view name() const override { return "shell"; }

    // `setting` is the manifest's plugins > shell entry:
    //   null                    opening with the default pattern
    //   a map                   its `open` member decides (absent counts as null);
    //                           other members are ignored
    //   anything else           an error: initialisation, and with it start-up, fails
    // An `open` value that OpenValidator refuses (wrong kind, a pattern that does
    // not compile) fails initialisation with OpenValidator's text.
    base::Result<void> initialize(const bridge::Json& setting) override;

    // The link script.
    std::vector<std::string_view> page_scripts() const override;

    // `open` only. The family's other command names (execute, spawn,
    // stdin_write, kill) are granted to no page, so they do not exist here.
    bool handles(std::string_view command) const override;

    // Reads nothing on the main thread: the arguments are copied to a worker,
    // which validates, starts the opener and answers.
    void invoke(const bridge::Invocation& call, bridge::Reply reply) override;

private:
    std::shared_ptr<const open_external::Opener> m_opener;
    open_external::LogHook m_log;
    std::shared_ptr<const open_external::OpenValidator> m_validator;  // set once, by initialize
};

}  // namespace shell
