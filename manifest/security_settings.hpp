#pragma once

// Page-security settings of the manifest: content security policy, prototype
// freezing, local-file scheme, bridge pattern, capability references, extra
// response headers.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace manifest {

// A policy as one text, or as a map from directive to its sources.
using ContentPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

struct FileSchemeSettings {
    bool enabled = false;
    std::vector<std::string> allowed_paths;
    bool operator==(const FileSchemeSettings&) const = default;
};

// Pages reach the native side directly, or through an isolating page served
// from `directory`.
struct DirectBridge {
    bool operator==(const DirectBridge&) const = default;
};
struct IsolatedBridge {
    std::string directory;
    bool operator==(const IsolatedBridge&) const = default;
};
using BridgePattern = std::variant<DirectBridge, IsolatedBridge>;

// How the page bridge names its pattern to pages.
inline std::string_view bridge_pattern_name(const BridgePattern& pattern) {
    return std::holds_alternative<DirectBridge>(pattern) ? "brownfield" : "isolation";
}

struct SecuritySettings {
    std::optional<ContentPolicy> content_policy;
    // Off entirely, or off for the named directives only.
    std::variant<bool, std::vector<std::string>> policy_rewrite_disabled = false;
    bool freeze_object_prototype = false;
    FileSchemeSettings file_scheme;
    BridgePattern bridge_pattern = DirectBridge{};
    std::vector<std::string> capability_refs;
    std::optional<std::map<std::string, std::string>> extra_headers;

    bool operator==(const SecuritySettings&) const = default;
};

}  // namespace manifest
