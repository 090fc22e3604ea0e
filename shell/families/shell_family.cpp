/*
 * Implements the shell command family. The constructor keeps the opener and the log hook, and
 * initialize turns the manifest setting into an OpenValidator. invoke needs that validator, so
 * initialize has to come first. Each `open` call is sent to a background task that holds its own
 * shared copies of the payload, the validator, the opener and the reply, and answers from there.
 */
#include "shell/families/shell_family.hpp"

#include "bridge/access/access_check.hpp"
#include "open_external/open_command.hpp"
#include "shell_scripts.hpp"

#include <utility>

namespace shell {

using open_external::LogHook;
using open_external::Opener;
using open_external::OpenValidator;

namespace {

constexpr std::string_view k_open = "open";

}  // namespace

ShellFamily::ShellFamily(Opener opener, LogHook log)
    : m_opener(std::make_shared<const Opener>(std::move(opener))), m_log(std::move(log)) {}

// For example, {"open": true} passes that member on, while {"other": 1}, a map without `open` or
// null all pass nullptr. A list or a string fails with a type mismatch.
base::Result<void> ShellFamily::initialize(const bridge::Json& setting) {
    const bridge::Json* open = nullptr;
    if (setting.is_object()) {
        if (auto member = setting.find(k_open); member != setting.end()) open = &*member;
    } else if (!setting.is_null()) {
        return base::Error{"plugins > shell: " + bridge::type_mismatch_reason(setting, "a map")};
    }
    auto validator = ORVANE_TRY(OpenValidator::from_setting(open, m_log));
    // The validator is kept read-only behind a shared pointer so queued tasks can hold it. A later
    // initialize replaces only the pointer, and tasks already queued keep the old validator.
    m_validator = std::make_shared<const OpenValidator>(std::move(validator));
    return {};
}

std::vector<std::string_view> ShellFamily::page_scripts() const { return {scripts::external_link}; }

bool ShellFamily::handles(std::string_view command) const { return command == k_open; }

void ShellFamily::invoke(const bridge::Invocation& call, bridge::Reply reply) {
    if (call.command != k_open) return reply.reject(bridge::command_not_found(call.command));
    // Without a validator no address can be checked, so the call is refused instead of being
    // opened unchecked.
    if (!m_validator) return reply.reject("the shell family was used before it was initialised");

    // The task outlives this call: it keeps its own copies. A task that never
    // runs drops the reply, which still answers the page.
    auto pending = std::make_shared<bridge::Reply>(std::move(reply));
    auto queued = call.tasks.try_run_in_background(
        [payload = call.payload, validator = m_validator, opener = m_opener, pending]() {
            auto opened = open_external::run_open_command(payload, *validator, *opener);
            if (opened) {
                pending->resolve(std::move(*opened));
            } else {
                pending->reject(opened.error());
            }
        });
    // When nothing could be queued, the lambda never took its turn, so the reply is answered here
    // on the calling thread.
    if (!queued) pending->reject(queued.error());
}

}  // namespace shell
