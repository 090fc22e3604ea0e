#pragma once

// Deciding whether a page's command call may go on, and where it goes.
// The bridge key (checked first, with keys_equal) and the page's origin
// (origin_of) are the caller's; everything here is a pure function.

#include "bridge/access/capability_set.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bridge {

// The bridge's own channel-data command: it needs no grant.
inline constexpr std::string_view channel_fetch_command = "plugin:__BRIDGE_CHANNEL__|fetch";

struct AccessDecision {
    bool allowed = false;
    std::vector<CommandGrant> grants;  // when allowed: the matching grants (none for commands that need none)
    std::string refusal;               // when refused: the error text the page gets

    static AccessDecision allow(std::vector<CommandGrant> matching) { return {true, std::move(matching), {}}; }
    static AccessDecision refuse(std::string text) { return {false, {}, std::move(text)}; }
};

// "Command {identifier} not allowed by ACL", the identifier exactly as sent.
std::string not_allowed_by_acl(std::string_view identifier);
// "plugin {plugin} not found"
std::string plugin_not_found(std::string_view plugin);
// "Command {name} not found"
std::string command_not_found(std::string_view name);

// Plugin commands ("plugin:" prefix) need a matching grant, the channel-data
// command aside. Application commands go on from local pages while the
// application declares no permissions of its own; otherwise they too need a
// grant.
AccessDecision check_access(const CapabilitySet& capabilities, std::string_view command, std::string_view window_label,
                            std::string_view webview_label, const CommandOrigin& origin);

struct CommandTarget {
    enum class Kind { plugin, application };
    Kind kind = Kind::application;
    std::string plugin;   // plugin commands: the text after "plugin:" up to the first "|"
    std::string command;  // plugin commands: the text after that "|" up to the next "|" or the end
                          // (empty without "|"); application commands: the whole identifier

    bool operator==(const CommandTarget&) const = default;
};

CommandTarget parse_command_target(std::string_view identifier);

}  // namespace bridge
