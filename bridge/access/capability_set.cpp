/*
 * Matches a call against the resolved grant table: lookup returns nothing once the identifier is
 * denied, then keeps each allowed grant under that exact identifier whose page context and label
 * patterns fit the caller.
 */
#include "bridge/access/capability_set.hpp"

#include "bridge/access/patterns.hpp"

#include <algorithm>

namespace bridge {

namespace {

bool context_matches(const GrantContext& context, const CommandOrigin& origin) {
    // Local grants cover only local origins and never read a URL; remote grants need a remote
    // origin whose URL the pattern matches.
    if (context.is_local()) return origin.is_local();
    return !origin.is_local() && url_pattern_matches(context.url_pattern, origin.url);
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return label_pattern_matches(pattern, label); });
}

}  // namespace

bool grant_matches(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label,
                   const CommandOrigin& origin) {
    // Either label list may match, but the context must match as well.
    return context_matches(grant.context, origin) &&
           (any_matches(grant.webview_patterns, webview_label) || any_matches(grant.window_patterns, window_label));
}

std::vector<CommandGrant> CapabilitySet::lookup(std::string_view command, std::string_view window_label,
                                                std::string_view webview_label, const CommandOrigin& origin) const {
    // A denial outweighs any grant, whoever asks.
    if (denied.contains(command)) return {};
    auto entry = allowed.find(command);
    if (entry == allowed.end()) return {};
    std::vector<CommandGrant> matching;
    for (const CommandGrant& grant : entry->second) {
        // Matching grants are copied, scope ids included, so the returned list does not point into
        // the table.
        if (grant_matches(grant, window_label, webview_label, origin)) matching.push_back(grant);
    }
    return matching;
}

}  // namespace bridge
