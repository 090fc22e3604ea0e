/*
 * Turns the stored manifest tables into PluginManifests: each command becomes an allow- and a
 * deny- rule keyed by its id, and the default set is copied after its bare members are checked
 * against those rules. The first malformed or duplicate entry stops the build with an error naming
 * it in backticks.
 */
#include "bridge/access/permissions.hpp"

namespace bridge {

namespace {

std::string rule_id(std::string_view prefix, std::string_view command) {
    std::string id(prefix);
    // Only '_' changes, so "resolve_directory" becomes "allow-resolve-directory"; a name already
    // holding '-' in that place maps to the same id, which is how two commands can clash.
    for (char c : command) id.push_back(c == '_' ? '-' : c);
    return id;
}

std::string ticked(std::string_view text) {
    std::string out = "`";
    out.append(text).append("`");
    return out;
}

}  // namespace

std::string allow_rule_id(std::string_view command) { return rule_id("allow-", command); }
std::string deny_rule_id(std::string_view command) { return rule_id("deny-", command); }

std::string_view plugin_name_of(std::string_view manifest_key) {
    constexpr std::string_view core_prefix = "core:";
    // Only a leading "core:" is removed: "core:window" gives "window", while "shell" stays
    // "shell".
    if (manifest_key.starts_with(core_prefix)) manifest_key.remove_prefix(core_prefix.size());
    return manifest_key;
}

base::Result<PluginManifests> materialise_manifests(std::span<const ManifestData> manifests) {
    PluginManifests out;
    for (const ManifestData& data : manifests) {
        if (data.key.empty()) return base::Error{"a permission manifest has an empty key"};
        PluginManifest manifest;
        for (std::string_view command : data.commands) {
            if (command.empty()) {
                return base::Error{"permission manifest " + ticked(data.key) + " lists an empty command name"};
            }
            PermissionRule allow;
            allow.identifier = allow_rule_id(command);
            allow.allowed_commands.emplace_back(command);
            PermissionRule deny;
            deny.identifier = deny_rule_id(command);
            deny.denied_commands.emplace_back(command);
            for (PermissionRule* rule : {&allow, &deny}) {
                // Copied before the move, since the moved-from rule no longer carries its
                // identifier, yet the key and the error message need it. A clash such as
                // "set_icon" beside "set-icon" fails on the allow- rule first.
                std::string id = rule->identifier;
                if (!manifest.permissions.emplace(id, std::move(*rule)).second) {
                    return base::Error{"permission " + ticked(std::string(data.key) + ":" + id) +
                                       " is defined twice (command " + ticked(command) + ")"};
                }
            }
        }
        if (data.has_default_set) {
            PermissionGroup group;
            group.identifier = "default";
            for (std::string_view member : data.default_members) {
                // Full references ("key:id") are checked when a capability reaches them.
                bool is_reference = member.find(':') != std::string_view::npos;
                // All of this manifest's rules exist by now because its command loop has finished;
                // a bare member naming a rule of another manifest is rejected here.
                if (!is_reference && !manifest.permissions.contains(member)) {
                    return base::Error{"default set of permission manifest " + ticked(data.key) +
                                       " names unknown permission " + ticked(member)};
                }
                group.members.emplace_back(member);
            }
            manifest.default_set = std::move(group);
        }
        if (!out.emplace(std::string(data.key), std::move(manifest)).second) {
            return base::Error{"permission manifest " + ticked(data.key) + " is listed twice"};
        }
    }
    return out;
}

}  // namespace bridge
