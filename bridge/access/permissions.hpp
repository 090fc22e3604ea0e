#pragma once

// Permission manifests as the capability set keeps them: per manifest its
// rules (one allow- and one deny- rule per command) and its default set.

#include "base/result.hpp"
#include "bridge/access/permission_data.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;  // in stored order

    bool operator==(const PermissionGroup&) const = default;
};

struct PermissionRule {
    std::string identifier;  // equal to the rule's key in its manifest
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::uint64_t> version;  // positive when present
    std::optional<std::string> description;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
    std::optional<std::vector<std::string>> platforms;

    bool operator==(const PermissionRule&) const = default;
};

struct PluginManifest {
    std::optional<PermissionGroup> default_set;
    std::map<std::string, PermissionRule, std::less<>> permissions;
    std::map<std::string, PermissionGroup, std::less<>> permission_sets;
    std::optional<nlohmann::json> global_scope_schema;

    bool operator==(const PluginManifest&) const = default;
};

using PluginManifests = std::map<std::string, PluginManifest, std::less<>>;

// "allow-" / "deny-" + the command name with each "_" turned into "-".
std::string allow_rule_id(std::string_view command);
std::string deny_rule_id(std::string_view command);

// The plugin a manifest's commands belong to: its key without "core:".
std::string_view plugin_name_of(std::string_view manifest_key);

// Builds every manifest's rules from its command list and checks that each
// bare default-set member names one of its own rules. A duplicate manifest
// key, a command whose rules clash with another's, or a member naming no rule
// is an error that names it.
base::Result<PluginManifests> materialise_manifests(std::span<const ManifestData> manifests);

}  // namespace bridge
