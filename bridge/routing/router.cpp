/*
 * Takes each posted call from header to answer. handle wraps route so that any exception drops the
 * message with a rate-limited log line. route reads the header, checks the bridge key, and decides
 * access under m_capabilities_lock. It then finds the family and command, and only after that
 * reads the payload. Every refusal after the key check is answered under the call's id. invoke
 * runs the family with a Reply whose answers pass through a shared CallAnswer: an answer given
 * during invoke is sent directly, and a later one is posted to the main thread.
 */
#include "bridge/routing/router.hpp"

#include "bridge/access/access_check.hpp"
#include "bridge/access/bridge_key.hpp"
#include "bridge/access/origin.hpp"
#include "bridge/routing/bridge_message.hpp"

#include <cstdio>
#include <exception>
#include <optional>

namespace bridge {

Router::Router(CapabilitySet capabilities, std::string key, LocalOrigin local_origin, TaskRunner& tasks,
               PostToMain post_to_main)
    : m_capabilities(std::move(capabilities)), m_key(std::move(key)), m_local_origin(std::move(local_origin)),
      m_tasks(tasks), m_post_to_main(std::move(post_to_main)) {}

void Router::add_family(std::unique_ptr<CommandFamily> family) { m_families.push_back(std::move(family)); }

// Families are initialized in the order they were added, and one with no entry gets a null
// setting. The first failure is returned at once, and the families after it are left
// uninitialized.
base::Result<void> Router::initialize_families(const std::map<std::string, Json>& plugins) {
    for (auto& family : m_families) {
        auto entry = plugins.find(std::string(family->name()));
        const Json setting = entry == plugins.end() ? Json() : entry->second;
        if (auto ready = family->initialize(setting); !ready) return ready;
    }
    return {};
}

// Scripts are concatenated in family order, each family's own order kept.
std::vector<std::string_view> Router::family_page_scripts() const {
    std::vector<std::string_view> scripts;
    for (const auto& family : m_families) {
        for (std::string_view script : family->page_scripts()) scripts.push_back(script);
    }
    return scripts;
}

// A linear search, so with duplicate names the family added first wins.
CommandFamily* Router::find_family(std::string_view name) const {
    for (const auto& family : m_families) {
        if (family->name() == name) return family.get();
    }
    return nullptr;
}

namespace {

void send_answer(const Router::Answer& answer, std::uint64_t id, const CallOutcome& outcome) {
    try {
        answer(bridge_answer(id, outcome.ok, outcome.value));
    } catch (...) {
        // No memory left for the answer: the call stays open, the process goes on.
    }
}

// Where the answer of a running command goes. While the family's invoke runs
// on the main thread, an answer is held and sent when invoke returns, without
// a detour through the main loop; an answer that comes later is posted to
// the main thread. An answer given while an exception unwinds (a reply
// dropped on the way out) gives way to the exception's own text.
struct CallAnswer {
    std::mutex lock;
    bool invoking = true;
    std::optional<CallOutcome> held;
    bool held_while_unwinding = false;

    // Whether the answer was held; otherwise it is the caller's to send.
    bool hold(CallOutcome& outcome) {
        std::lock_guard guard(lock);
        // Once finish has run, invoke has returned, so the caller posts this answer to the main
        // thread.
        if (!invoking) return false;
        held = std::move(outcome);
        held_while_unwinding = std::uncaught_exceptions() > 0;
        return true;
    }

    // What to send once invoke has returned, or thrown with `failure`.
    std::optional<CallOutcome> finish(const std::optional<std::string>& failure) {
        std::lock_guard guard(lock);
        invoking = false;
        // A held answer wins unless invoke threw and the answer came during unwinding. A family
        // that resolves and then throws still sends its result, while a reply dropped by the throw
        // gives way to "the command X failed: …". With nothing held and no throw, the reply is
        // still out and answers later.
        if (held && !(failure && held_while_unwinding)) return std::move(held);
        if (failure) return CallOutcome::failure(*failure);
        return std::nullopt;
    }
};

}  // namespace

// Each kind of drop has its own LogRateLimit. When a line is let through after some were held
// back, their count is written first.
void Router::log_dropped(base::LogRateLimit& limit, std::string_view about, const std::string& line) {
    const base::LogRateLimit::Admission admitted = limit.admit();
    if (!admitted.write) return;
    if (admitted.dropped_before > 0) {
        std::fprintf(stderr, "page bridge: left out %zu more lines about messages %.*s\n", admitted.dropped_before,
                     static_cast<int>(about.size()), about.data());
    }
    std::fprintf(stderr, "page bridge: %s\n", line.c_str());
}

void Router::handle(const BridgeCall& call, const std::function<std::string()>& window_label,
                    std::string_view webview_label, Answer answer) {
    try {
        route(call, window_label, webview_label, answer);
    } catch (const std::exception& error) {
        log_dropped(m_unreadable_log, "that cannot be read",
                    "dropped a message that cannot be read: " + base::escaped_for_log(error.what()));
    } catch (...) {
        log_dropped(m_unreadable_log, "that cannot be read", "dropped a message that cannot be read");
    }
}

void Router::route(const BridgeCall& call, const std::function<std::string()>& window_label,
                   std::string_view webview_label, const Answer& answer) {
    auto request = read_bridge_header(call.header);
    if (!request) {
        return log_dropped(m_unreadable_log, "that cannot be read",
                           "dropped a message that cannot be read: " + base::escaped_for_log(request.error()));
    }
    // A wrong key, like an unreadable header, is only logged: no answer is sent, since the call
    // cannot be trusted with one.
    if (!keys_equal(m_key, request->key)) {
        return log_dropped(m_wrong_key_log, "with the wrong key",
                           "dropped a message with the wrong key: expected " + m_key + ", received " +
                               base::escaped_for_log(request->key));
    }
    const std::uint64_t id = request->id;
    auto refuse = [&answer, id](std::string text) { send_answer(answer, id, CallOutcome::failure(std::move(text))); };

    Caller caller;
    caller.page_url = call.page_url;
    caller.webview_label = std::string(webview_label);
    const CommandOrigin origin = origin_of(caller.page_url, m_local_origin.scheme, m_local_origin.host);
    AccessDecision decision;
    {
        // The window label is read under the same lock as the access check, so the label and the
        // capabilities it is checked against are taken together.
        std::lock_guard lock(m_capabilities_lock);
        caller.window_label = window_label();
        decision = check_access(m_capabilities, request->command, caller.window_label, caller.webview_label, origin);
    }
    if (!decision.allowed) return refuse(decision.refusal);
    caller.grants = std::move(decision.grants);

    const CommandTarget target = parse_command_target(request->command);
    if (target.kind == CommandTarget::Kind::application) {
        // The application defines no commands of its own.
        return refuse(command_not_found(request->command));
    }
    CommandFamily* family = find_family(target.plugin);
    if (family == nullptr) return refuse(plugin_not_found(target.plugin));
    if (!family->handles(target.command)) return refuse(command_not_found(target.command));

    // Only now, with the call allowed, is its payload copied and read.
    auto payload = read_payload(request->is_bytes, call.read_payload());
    // For example: "invalid args for command `open`: the arguments are not valid JSON".
    if (!payload) return refuse("invalid args for command `" + target.command + "`: " + payload.error());
    invoke(*family, Invocation{target.command, *payload, caller, m_tasks}, id, answer);
}

void Router::invoke(CommandFamily& family, const Invocation& call, std::uint64_t id, const Answer& answer) {
    // The reply's callback and this frame share the state, because the reply may outlive invoke
    // and answer from another thread.
    auto state = std::make_shared<CallAnswer>();
    Reply reply([state, answer, post = m_post_to_main, id](CallOutcome outcome) {
        // While invoke runs, the answer is held for finish. Otherwise the post function gets its
        // own copy of answer, id and outcome.
        if (state->hold(outcome)) return;
        post([answer, id, outcome = std::move(outcome)] { send_answer(answer, id, outcome); });
    });
    std::optional<std::string> failure;
    try {
        family.invoke(call, std::move(reply));
    } catch (const std::exception& error) {
        failure = "the command " + std::string(call.command) + " failed: " + error.what();
    } catch (...) {
        failure = "the command " + std::string(call.command) + " failed";
    }
    // Sent here only when an answer was held or invoke threw; otherwise the reply is still out and
    // answers later.
    if (auto outcome = state->finish(failure)) send_answer(answer, id, *outcome);
}

}  // namespace bridge
