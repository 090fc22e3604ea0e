/*
 * Resolves the permission tables into a CapabilitySet: manifests are built first, then an Expander
 * expands each capability's references into the rules they reach, and every command of those rules
 * is entered under "plugin:<name>|<command>" in the allowed or denied table, once per page context
 * the capability covers. Reached-rule pointers refer into the set's own manifest map, which is
 * filled before any expansion. The first failing reference stops resolution with an error prefixed
 * by the capability's identifier.
 */
#include "bridge/access/resolve_capability_set.hpp"

#include <algorithm>
#include <utility>

namespace bridge {

namespace {

std::string ticked(std::string_view text) {
    std::string out = "`";
    out.append(text).append("`");
    return out;
}

// Both fields refer into the CapabilitySet's manifest map, the key view to the map's own key
// string, so they stay valid only while that map is unchanged.
struct ReachedRule {
    std::string_view manifest_key;
    const PermissionRule* rule;
};

// Walks permission references depth first, in stored order, collecting the
// rules they reach.
class Expander {
public:
    explicit Expander(const PluginManifests& manifests) : m_manifests(manifests) {}

    base::Result<void> expand(std::string_view reference) {
        // The identifier follows the last ":"; manifest keys may hold ":" themselves.
        std::size_t split = reference.rfind(':');
        // Rejects a reference with no ':', an empty manifest part (":x") or an empty identifier
        // ("x:").
        if (split == std::string_view::npos || split == 0 || split + 1 == reference.size()) {
            return base::Error{"permission reference " + ticked(reference) + " names no manifest and identifier"};
        }
        std::string_view key = reference.substr(0, split);
        std::string_view id = reference.substr(split + 1);
        auto manifest = m_manifests.find(key);
        if (manifest == m_manifests.end()) {
            return base::Error{"permission reference " + ticked(reference) + " names unknown manifest " + ticked(key)};
        }
        return expand_in(manifest->first, manifest->second, id, reference);
    }

    std::vector<ReachedRule> take_rules() { return std::move(m_rules); }

private:
    base::Result<void> expand_in(std::string_view key, const PluginManifest& manifest, std::string_view id,
                                 std::string_view reference) {
        const PermissionGroup* group = nullptr;
        // "default" is looked up only as the default set; any other id is tried as a named set
        // first, then as a rule.
        if (id == "default") {
            if (!manifest.default_set) {
                return base::Error{"permission reference " + ticked(reference) + ": manifest " + ticked(key) +
                                   " has no default set"};
            }
            group = &*manifest.default_set;
        } else if (auto set = manifest.permission_sets.find(id); set != manifest.permission_sets.end()) {
            group = &set->second;
        }
        if (group == nullptr) {
            auto rule = manifest.permissions.find(id);
            if (rule == manifest.permissions.end()) {
                return base::Error{"permission reference " + ticked(reference) + " names unknown permission " +
                                   ticked(id) + " of manifest " + ticked(key)};
            }
            m_rules.push_back({key, &rule->second});
            return {};
        }

        // m_open_sets holds the chain of sets being expanded right now; meeting one of them again
        // is a cycle, whereas a set reached twice through separate branches is simply expanded
        // twice and its duplicate grants are dropped by add_grant.
        std::string full = std::string(key) + ":" + std::string(id);
        if (std::find(m_open_sets.begin(), m_open_sets.end(), full) != m_open_sets.end()) {
            return base::Error{"permission set " + ticked(full) + " includes itself"};
        }
        m_open_sets.push_back(full);
        // A bare member resolves in this same manifest, with a reference like "core:app:default >
        // allow-version" used only for error messages; the first failing member ends the whole
        // expansion.
        for (const std::string& member : group->members) {
            // Members with ":" are full references; bare ones name this manifest's own rules and sets.
            auto expanded = member.find(':') != std::string::npos
                                ? expand(member)
                                : expand_in(key, manifest, member, full + " > " + member);
            if (!expanded) return expanded;
        }
        m_open_sets.pop_back();
        return {};
    }

    const PluginManifests& m_manifests;
    std::vector<std::string> m_open_sets;
    std::vector<ReachedRule> m_rules;
};

// Called once per grant, so a capability that covers no pages leaves no empty entry.
void add_grant(GrantTable& table, std::string identifier, const CommandGrant& grant) {
    std::vector<CommandGrant>& grants = table[std::move(identifier)];
    // A rule reached twice adds nothing new.
    if (std::find(grants.begin(), grants.end(), grant) == grants.end()) grants.push_back(grant);
}

std::string command_identifier(std::string_view manifest_key, std::string_view command) {
    std::string id = "plugin:";
    // "core:window" with "title" gives "plugin:window|title"; the command keeps its underscores,
    // unlike rule ids.
    id.append(plugin_name_of(manifest_key)).append("|").append(command);
    return id;
}

std::vector<std::string> to_strings(std::span<const std::string_view> views) { return {views.begin(), views.end()}; }

}  // namespace

base::Result<CapabilitySet> resolve_capability_set(const PermissionData& data) {
    auto manifests = ORVANE_TRY(materialise_manifests(data.manifests));

    CapabilitySet set;
    // Moved in before any Expander exists, so reached-rule pointers refer into set.manifests
    // itself.
    set.manifests = std::move(manifests);
    for (const CapabilityData& capability : data.capabilities) {
        // A fresh Expander per capability, so its reached rules and open sets start empty.
        Expander expander(set.manifests);
        for (std::string_view reference : capability.permissions) {
            auto expanded = expander.expand(reference);
            if (!expanded) {
                return base::Error{"capability " + ticked(capability.identifier) + ": " + expanded.error()};
            }
        }

        std::vector<CommandGrant> grants;
        CommandGrant grant{.context = GrantContext::local(),
                           .window_patterns = to_strings(capability.windows),
                           .webview_patterns = to_strings(capability.webviews),
                           .scope_id = std::nullopt};
        // One grant per context, all sharing the window and webview patterns: the local one when
        // the capability covers the application's own pages, then one per remote URL pattern. With
        // neither, the list is empty and no command gets an entry.
        if (capability.local) grants.push_back(grant);
        for (std::string_view url : capability.remote_urls) {
            grant.context = GrantContext::remote(std::string(url));
            grants.push_back(grant);
        }

        for (const ReachedRule& reached : expander.take_rules()) {
            for (const std::string& command : reached.rule->allowed_commands) {
                for (const CommandGrant& g : grants)
                    add_grant(set.allowed, command_identifier(reached.manifest_key, command), g);
            }
            for (const std::string& command : reached.rule->denied_commands) {
                for (const CommandGrant& g : grants)
                    add_grant(set.denied, command_identifier(reached.manifest_key, command), g);
            }
        }
    }
    return set;
}

base::Result<CapabilitySet> resolve_capability_set() { return resolve_capability_set(permission_data()); }

}  // namespace bridge
