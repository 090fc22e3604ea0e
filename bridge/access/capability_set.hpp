#pragma once

// The resolved access table: which command identifiers are granted, to which
// pages and in which windows. Built once at start-up and only read afterwards.

#include "bridge/access/permissions.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bridge {

// Which pages a grant covers: the application's own pages, or remote pages
// whose URL matches a pattern (see patterns.hpp).
struct GrantContext {
    enum class Kind { local, remote };
    Kind kind = Kind::local;
    std::string url_pattern;  // remote only

    static GrantContext local() { return {}; }
    static GrantContext remote(std::string pattern) { return {Kind::remote, std::move(pattern)}; }
    bool is_local() const { return kind == Kind::local; }

    bool operator==(const GrantContext&) const = default;
};

// Where a call came from. Default-constructed it is remote with no URL, so an
// origin that nobody decided on never counts as the application's own page.
struct CommandOrigin {
    enum class Kind { local, remote };
    Kind kind = Kind::remote;
    std::string url;  // the requesting page's URL, remote only

    static CommandOrigin local() { return {Kind::local, {}}; }
    static CommandOrigin remote(std::string page_url) { return {Kind::remote, std::move(page_url)}; }
    bool is_local() const { return kind == Kind::local; }

    bool operator==(const CommandOrigin&) const = default;
};

struct CommandGrant {
    GrantContext context;
    std::vector<std::string> window_patterns;  // label patterns, see patterns.hpp
    std::vector<std::string> webview_patterns;
    std::optional<std::uint64_t> scope_id;  // key into CapabilitySet::command_scopes

    bool operator==(const CommandGrant&) const = default;
};

struct Scope {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;

    bool operator==(const Scope&) const = default;
};

using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct CapabilitySet {
    PluginManifests manifests;
    GrantTable allowed;  // identifier -> its grants, never an empty list
    GrantTable denied;
    std::map<std::uint64_t, Scope> command_scopes;
    std::map<std::string, Scope, std::less<>> global_scopes;
    bool has_app_manifest = false;

    // The grants that let this call through: nothing when the denied table
    // holds the identifier, otherwise the allowed grants under the exact
    // identifier (byte for byte) whose context matches the origin and whose
    // webview or window pattern matches the caller's label.
    std::vector<CommandGrant> lookup(std::string_view command, std::string_view window_label,
                                     std::string_view webview_label, const CommandOrigin& origin) const;
};

// Whether one grant covers a call from this origin, window and web view.
bool grant_matches(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label,
                   const CommandOrigin& origin);

}  // namespace bridge
