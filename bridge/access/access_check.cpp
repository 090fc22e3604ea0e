/*
 * Decides whether a page's command call may go on and parses where it goes. check_access lets the
 * channel-data command through with no grant. It lets application commands from local pages
 * through while the application declares no manifest. Otherwise it asks the capability set's
 * lookup, refusing when no grant matches. The text builders give the exact error strings a page
 * receives.
 */
#include "bridge/access/access_check.hpp"

namespace bridge {

namespace {

constexpr std::string_view plugin_prefix = "plugin:";

}  // namespace

std::string not_allowed_by_acl(std::string_view identifier) {
    std::string text = "Command ";
    text.append(identifier).append(" not allowed by ACL");
    return text;
}

std::string plugin_not_found(std::string_view plugin) {
    std::string text = "plugin ";
    text.append(plugin).append(" not found");
    return text;
}

std::string command_not_found(std::string_view name) {
    std::string text = "Command ";
    text.append(name).append(" not found");
    return text;
}

AccessDecision check_access(const CapabilitySet& capabilities, std::string_view command, std::string_view window_label,
                            std::string_view webview_label, const CommandOrigin& origin) {
    const bool is_plugin_command = command.starts_with(plugin_prefix);
    // Checked before any table look-up, so this command passes from remote origins and in any
    // window, with an empty grant list.
    if (is_plugin_command && command == channel_fetch_command) return AccessDecision::allow({});
    // The application defines no commands of its own: its own pages reach its
    // handler, which answers "not found"; remote pages are refused below.
    if (!is_plugin_command && origin.is_local() && !capabilities.has_app_manifest) return AccessDecision::allow({});

    std::vector<CommandGrant> grants = capabilities.lookup(command, window_label, webview_label, origin);
    // The refusal repeats the identifier as sent: "plugin:app|x" gives "Command plugin:app|x not
    // allowed by ACL".
    if (grants.empty()) return AccessDecision::refuse(not_allowed_by_acl(command));
    return AccessDecision::allow(std::move(grants));
}

CommandTarget parse_command_target(std::string_view identifier) {
    if (!identifier.starts_with(plugin_prefix)) {
        return {CommandTarget::Kind::application, {}, std::string(identifier)};
    }
    std::string_view rest = identifier.substr(plugin_prefix.size());
    std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return {CommandTarget::Kind::plugin, std::string(rest), {}};
    std::string_view name = rest.substr(bar + 1);
    // Only the segment right after the first bar counts: "plugin:window|title|x" gives plugin
    // "window" and command "title".
    name = name.substr(0, name.find('|'));
    return {CommandTarget::Kind::plugin, std::string(rest.substr(0, bar)), std::string(name)};
}

}  // namespace bridge
