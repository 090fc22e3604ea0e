/*
 * Checks page bridge messages and routes them to command families. A message is read, its key is
 * compared with the router's key, and its caller is checked against the capability set. Only then
 * is the command split into family and command name, the family looked up among those added, the
 * arguments read, and the family invoked with a reply that posts the answer to the main thread.
 * Messages that cannot be read, or that carry the wrong key, get no answer at all; every later
 * refusal answers through the reply.
 */
#include "shell/router.hpp"

#include "bridge/access/access_check.hpp"
#include "bridge/access/bridge_key.hpp"
#include "bridge/access/origin.hpp"
#include "shell/app_origin.hpp"
#include "shell/bridge_message.hpp"

// getentropy: glibc declares it in both, macOS only in sys/random.h.
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace shell {

// Turns 32 bytes from getentropy into 64 lowercase hex characters, high nibble first, so byte 0xa7
// gives "a7"; it throws when no entropy can be had.
std::string generate_bridge_key() {
    unsigned char bytes[32];
    if (getentropy(bytes, sizeof bytes) != 0) throw std::runtime_error("no secure random source for the bridge key");
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    key.reserve(sizeof bytes * 2);
    for (unsigned char b : bytes) {
        key.push_back(digits[b >> 4]);
        key.push_back(digits[b & 0xf]);
    }
    return key;
}

Router::Router(bridge::CapabilitySet capabilities, std::string key, bridge::TaskRunner& tasks, PostToMain post_to_main)
    : m_capabilities(std::move(capabilities)), m_key(std::move(key)), m_tasks(tasks),
      m_post_to_main(std::move(post_to_main)) {}

void Router::add_family(std::unique_ptr<bridge::CommandFamily> family) { m_families.push_back(std::move(family)); }

// Each family gets the plugin setting stored under its own name, or a null Json when there is
// none; the first failure stops the loop and is returned, so later families stay uninitialised.
base::Result<void> Router::initialize_families(const std::map<std::string, bridge::Json>& plugins) {
    for (auto& family : m_families) {
        auto entry = plugins.find(std::string(family->name()));
        const bridge::Json setting = entry == plugins.end() ? bridge::Json() : entry->second;
        if (auto ready = family->initialize(setting); !ready) return ready;
    }
    return {};
}

std::vector<std::string_view> Router::family_page_scripts() const {
    std::vector<std::string_view> scripts;
    for (const auto& family : m_families) {
        for (std::string_view script : family->page_scripts()) scripts.push_back(script);
    }
    return scripts;
}

// Searches in the order families were added, so with two families of the same name the earlier one
// is the one found.
bridge::CommandFamily* Router::find_family(std::string_view name) const {
    for (const auto& family : m_families) {
        if (family->name() == name) return family.get();
    }
    return nullptr;
}

void Router::handle(std::string_view envelope, const std::function<std::string()>& window_label,
                    std::string_view webview_label, Answer answer) {
    auto request = read_bridge_request(envelope);
    if (!request) {
        std::fprintf(stderr, "page bridge: dropped a message that cannot be read: %s\n", request.error().c_str());
        return;
    }
    if (!bridge::keys_equal(m_key, request->key)) {
        std::fprintf(stderr, "page bridge: dropped a message with the wrong key: expected %s, received %s\n",
                     m_key.c_str(), request->key.c_str());
        return;
    }

    // The answer travels back on the main thread, exactly once.
    const std::uint64_t id = request->id;
    // The reply is made only after the key check, so dropped messages never answer; the answer, id
    // and posting function are captured by value so the reply can outlive this call.
    bridge::Reply reply([answer = std::move(answer), post = m_post_to_main, id](bridge::CallOutcome outcome) {
        post([answer, id, outcome = std::move(outcome)] { answer(bridge_answer(id, outcome.ok, outcome.value)); });
    });

    bridge::Caller caller;
    caller.page_url = std::move(request->page_url);
    caller.webview_label = std::string(webview_label);
    const bridge::CommandOrigin origin = bridge::origin_of(caller.page_url, k_app_scheme, k_app_host);
    bridge::AccessDecision decision;
    {
        std::lock_guard lock(m_capabilities_lock);
        // The window label is read inside the lock, just before the check that uses it.
        caller.window_label = window_label();
        decision = bridge::check_access(m_capabilities, request->command, caller.window_label, caller.webview_label,
                                        origin);
    }
    if (!decision.allowed) return reply.reject(decision.refusal);
    caller.grants = std::move(decision.grants);

    const bridge::CommandTarget target = bridge::parse_command_target(request->command);
    if (target.kind == bridge::CommandTarget::Kind::application) {
        // The application defines no commands of its own.
        return reply.reject(bridge::command_not_found(request->command));
    }
    bridge::CommandFamily* family = find_family(target.plugin);
    if (family == nullptr) return reply.reject(bridge::plugin_not_found(target.plugin));
    if (!family->handles(target.command)) return reply.reject(bridge::command_not_found(target.command));

    // Arguments are read only after access and command lookup pass, so an unknown command is
    // reported as unknown even when its arguments are bad.
    auto payload = read_payload(*request);
    if (!payload) return reply.reject("invalid args for command `" + target.command + "`: " + payload.error());
    family->invoke(bridge::Invocation{target.command, *payload, caller, m_tasks}, std::move(reply));
}

}  // namespace shell
