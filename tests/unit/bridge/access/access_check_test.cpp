/*
 * Tests the access check over the application's own resolved capability set and over hand-made
 * ones, along with the parsing of command identifiers and the refusal texts. check_access takes
 * the set, a command identifier, the window label, the web-view label and the caller's origin. It
 * returns whether the call goes on, the refusal text and the grants that matched. In the
 * application's set, every granted command passes only for local pages in the window labelled
 * "main", matching main_grant. The channel fetch command, and application commands while no
 * application manifest is declared, pass with no grant at all.
 */
#include "bridge/access/access_check.hpp"
#include "bridge/access/resolve_capability_set.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace bridge {
namespace {

// Resolves the set once in a function-local static, and every test reads that same object. If
// resolving fails, ADD_FAILURE records the error and an empty set is returned, so later
// expectations fail instead of dereferencing a failed result.
const CapabilitySet& app_capabilities() {
    static const CapabilitySet set = [] {
        auto result = resolve_capability_set();
        if (!result) ADD_FAILURE() << result.error();
        return result ? std::move(*result) : CapabilitySet{};
    }();
    return set;
}

const CommandOrigin local = CommandOrigin::local();
// A remote origin whose address no grant of the application's set covers.
const CommandOrigin dashboard = CommandOrigin::remote("https://dashboard.example.com/home");
// The single grant the application's set is expected to match: a local context, the window pattern
// "main" and no web-view patterns.
const CommandGrant main_grant{GrantContext::local(), {"main"}, {}, std::nullopt};

// One row of the decision table. needs_grant is false for calls that pass without any grant, and
// then the decision's grant list must be empty.
struct AccessCase {
    const char* name;
    const char* command;
    const char* window;
    const char* webview;
    CommandOrigin origin;
    const char* refusal;  // nullptr: the call goes on
    bool needs_grant = true;
};

class AccessCheck : public testing::TestWithParam<AccessCase> {};

// An allowed decision must carry an empty refusal and either exactly main_grant or no grant. A
// refused one must carry the exact text and no grants.
TEST_P(AccessCheck, DecidesAsTheTableSays) {
    const AccessCase& c = GetParam();
    AccessDecision decision = check_access(app_capabilities(), c.command, c.window, c.webview, c.origin);
    if (c.refusal == nullptr) {
        EXPECT_TRUE(decision.allowed) << decision.refusal;
        EXPECT_EQ(decision.refusal, "");
        if (c.needs_grant) {
            EXPECT_EQ(decision.grants, std::vector<CommandGrant>{main_grant});
        } else {
            EXPECT_TRUE(decision.grants.empty());
        }
    } else {
        EXPECT_FALSE(decision.allowed);
        EXPECT_EQ(decision.refusal, c.refusal);
        EXPECT_TRUE(decision.grants.empty());
    }
}

// Each case's name becomes its parameter name. The refusal text repeats the identifier verbatim,
// so "plugin:shell|open " with a trailing blank yields two spaces before "not allowed".
INSTANTIATE_TEST_SUITE_P(
    AppTable, AccessCheck,
    testing::Values(
        // The loader page may open external addresses; the dashboard may not.
        AccessCase{"local_main_open", "plugin:shell|open", "main", "main", local, nullptr},
        AccessCase{"remote_main_open", "plugin:shell|open", "main", "main", dashboard,
                   "Command plugin:shell|open not allowed by ACL"},
        AccessCase{"local_main_inner_size", "plugin:window|inner_size", "main", "main", local, nullptr},
        AccessCase{"remote_main_inner_size", "plugin:window|inner_size", "main", "main", dashboard,
                   "Command plugin:window|inner_size not allowed by ACL"},
        // Only the window labelled exactly "main".
        AccessCase{"other_window", "plugin:shell|open", "settings", "settings", local,
                   "Command plugin:shell|open not allowed by ACL"},
        AccessCase{"window_differs_in_case", "plugin:shell|open", "Main", "main", local,
                   "Command plugin:shell|open not allowed by ACL"},
        AccessCase{"window_with_trailing_blank", "plugin:shell|open", "main ", "main", local,
                   "Command plugin:shell|open not allowed by ACL"},
        AccessCase{"webview_named_main_in_other_window", "plugin:window|title", "other", "main", local,
                   "Command plugin:window|title not allowed by ACL"},
        AccessCase{"empty_window_label", "plugin:window|title", "", "", local,
                   "Command plugin:window|title not allowed by ACL"},
        // Identifiers are matched byte for byte.
        AccessCase{"command_differs_in_case", "plugin:shell|Open", "main", "main", local,
                   "Command plugin:shell|Open not allowed by ACL"},
        AccessCase{"plugin_differs_in_case", "plugin:Window|title", "main", "main", local,
                   "Command plugin:Window|title not allowed by ACL"},
        AccessCase{"trailing_blank", "plugin:shell|open ", "main", "main", local,
                   "Command plugin:shell|open  not allowed by ACL"},
        AccessCase{"leading_blank_in_command", "plugin:shell| open", "main", "main", local,
                   "Command plugin:shell| open not allowed by ACL"},
        AccessCase{"ends_after_plugin_name", "plugin:window", "main", "main", local,
                   "Command plugin:window not allowed by ACL"},
        AccessCase{"ends_after_bar", "plugin:window|", "main", "main", local,
                   "Command plugin:window| not allowed by ACL"},
        AccessCase{"extra_segment", "plugin:shell|open|x", "main", "main", local,
                   "Command plugin:shell|open|x not allowed by ACL"},
        // Commands outside the table, even for the application's own page in "main".
        AccessCase{"shell_execute", "plugin:shell|execute", "main", "main", local,
                   "Command plugin:shell|execute not allowed by ACL"},
        AccessCase{"shell_spawn", "plugin:shell|spawn", "main", "main", local,
                   "Command plugin:shell|spawn not allowed by ACL"},
        AccessCase{"window_start_dragging", "plugin:window|start_dragging", "main", "main", local,
                   "Command plugin:window|start_dragging not allowed by ACL"},
        AccessCase{"window_create", "plugin:window|create", "main", "main", local,
                   "Command plugin:window|create not allowed by ACL"},
        AccessCase{"app_hide", "plugin:app|app_hide", "main", "main", local,
                   "Command plugin:app|app_hide not allowed by ACL"},
        AccessCase{"webview_print", "plugin:webview|print", "main", "main", local,
                   "Command plugin:webview|print not allowed by ACL"},
        AccessCase{"webview_zoom", "plugin:webview|set_webview_zoom", "main", "main", local,
                   "Command plugin:webview|set_webview_zoom not allowed by ACL"},
        AccessCase{"unknown_plugin", "plugin:fs|read_file", "main", "main", local,
                   "Command plugin:fs|read_file not allowed by ACL"},
        // Tray passes the check (and then finds no tray plugin).
        AccessCase{"tray_local", "plugin:tray|set_icon", "main", "main", local, nullptr},
        AccessCase{"tray_remote", "plugin:tray|set_icon", "main", "main", dashboard,
                   "Command plugin:tray|set_icon not allowed by ACL"},
        // The channel-data command needs no grant, from any page in any window.
        AccessCase{"channel_fetch_remote_other_window", "plugin:__BRIDGE_CHANNEL__|fetch", "popup", "popup", dashboard,
                   nullptr, false},
        AccessCase{"channel_fetch_local_main", "plugin:__BRIDGE_CHANNEL__|fetch", "main", "main", local, nullptr,
                   false},
        AccessCase{"channel_fetch_other_case", "plugin:__bridge_channel__|fetch", "main", "main", local,
                   "Command plugin:__bridge_channel__|fetch not allowed by ACL"},
        AccessCase{"channel_other_command", "plugin:__BRIDGE_CHANNEL__|push", "main", "main", local,
                   "Command plugin:__BRIDGE_CHANNEL__|push not allowed by ACL"},
        // Application commands: the application's own pages go on to its
        // (empty) handler; remote pages are refused.
        AccessCase{"app_command_local", "greet", "main", "main", local, nullptr, false},
        AccessCase{"app_command_local_other_window", "greet", "other", "other", local, nullptr, false},
        AccessCase{"app_command_remote", "greet", "main", "main", dashboard, "Command greet not allowed by ACL"},
        AccessCase{"app_command_without_prefix_remote", "shell|open", "main", "main", dashboard,
                   "Command shell|open not allowed by ACL"},
        // "PLUGIN:" is not the plugin prefix, so this is an application command.
        AccessCase{"upper_case_prefix_local", "PLUGIN:shell|open", "main", "main", local, nullptr, false},
        AccessCase{"upper_case_prefix_remote", "PLUGIN:shell|open", "main", "main", dashboard,
                   "Command PLUGIN:shell|open not allowed by ACL"},
        AccessCase{"empty_identifier_remote", "", "main", "main", dashboard, "Command  not allowed by ACL"}),
    [](const testing::TestParamInfo<AccessCase>& case_info) { return std::string(case_info.param.name); });

// The count of 93 pins the size of the compiled-in set, so adding or removing a grant fails here
// first. For every identifier, the window label "main2" is refused even with web view "main",
// because the grant's window pattern is compared with the window label.
TEST(AccessCheck, EveryGrantedCommandPassesOnlyForLocalPagesInMain) {
    const CapabilitySet& set = app_capabilities();
    ASSERT_EQ(set.allowed.size(), 93u);
    const CommandOrigin loader = CommandOrigin::remote("orvane://localhost/");  // remote, whatever the URL says
    for (const auto& [identifier, grants] : set.allowed) {
        SCOPED_TRACE(identifier);
        EXPECT_TRUE(check_access(set, identifier, "main", "main", local).allowed);
        const std::string refusal = "Command " + identifier + " not allowed by ACL";
        EXPECT_EQ(check_access(set, identifier, "main", "main", dashboard).refusal, refusal);
        EXPECT_EQ(check_access(set, identifier, "main", "main", loader).refusal, refusal);
        EXPECT_EQ(check_access(set, identifier, "Main", "Main", local).refusal, refusal);
        EXPECT_EQ(check_access(set, identifier, "main2", "main", local).refusal, refusal);
    }
}

// ---- look-up over hand-made tables: the parts the application's own table leaves unused.

TEST(CapabilityLookup, DeniedTableOutweighsGrants) {
    // The denied grant names the window "elsewhere", which does not match "main", yet the lookup
    // still comes back empty: an entry under the same identifier in the denied table wins here.
    CapabilitySet set;
    set.allowed["plugin:x|y"] = {main_grant};
    set.denied["plugin:x|y"] = {CommandGrant{GrantContext::local(), {"elsewhere"}, {}, std::nullopt}};
    EXPECT_TRUE(set.lookup("plugin:x|y", "main", "main", local).empty());
    EXPECT_EQ(check_access(set, "plugin:x|y", "main", "main", local).refusal, "Command plugin:x|y not allowed by ACL");
}

TEST(CapabilityLookup, RemoteGrantsMatchOnlyTheirUrls) {
    // The wildcard pattern accepts a subdomain address. It rejects an address that merely contains
    // the domain later in its path, and it rejects a window other than "main".
    const CommandGrant remote_grant{GrantContext::remote("https://*.example.com/*"), {"main"}, {}, std::nullopt};
    CapabilitySet set;
    set.allowed["plugin:x|y"] = {remote_grant};
    EXPECT_EQ(set.lookup("plugin:x|y", "main", "main", CommandOrigin::remote("https://app.example.com/a")),
              std::vector<CommandGrant>{remote_grant});
    EXPECT_TRUE(
        set.lookup("plugin:x|y", "main", "main", CommandOrigin::remote("https://evil.com/.example.com/")).empty());
    EXPECT_TRUE(set.lookup("plugin:x|y", "other", "other", CommandOrigin::remote("https://app.example.com/a")).empty());
    // A remote grant never covers a local page, nor a local grant a remote one.
    EXPECT_TRUE(set.lookup("plugin:x|y", "main", "main", local).empty());
}

TEST(CapabilityLookup, WebviewPatternOrWindowPatternSuffices) {
    const CommandGrant by_webview{GrantContext::local(), {"main"}, {"panel-*"}, std::nullopt};
    const CommandGrant by_window{GrantContext::local(), {"tool-*"}, {}, 7};
    const CommandGrant remote_only{GrantContext::remote("https://a.test/*"), {"*"}, {}, std::nullopt};
    CapabilitySet set;
    // Lookup returns every matching grant in table order. A remote grant never matches a local
    // page, even with the window pattern "*".
    set.allowed["plugin:x|y"] = {by_webview, remote_only, by_window};

    EXPECT_EQ(set.lookup("plugin:x|y", "other", "panel-1", local), std::vector<CommandGrant>{by_webview});
    // Window "main" matches by_webview through its window pattern, whatever the web-view label.
    EXPECT_EQ(set.lookup("plugin:x|y", "main", "x", local), std::vector<CommandGrant>{by_webview});
    EXPECT_EQ(set.lookup("plugin:x|y", "tool-2", "panel-3", local), (std::vector<CommandGrant>{by_webview, by_window}));
    // "tool" and "panel" lack the dash the patterns require before the wildcard, so neither grant
    // matches.
    EXPECT_TRUE(set.lookup("plugin:x|y", "tool", "panel", local).empty());
    EXPECT_TRUE(set.lookup("plugin:x|z", "main", "panel-1", local).empty());
}

// Once has_app_manifest is set, an application command is refused until it has a grant of its own.
// The local main_grant still refuses a remote page.
TEST(AccessCheck, ApplicationCommandsNeedGrantsOnceTheApplicationDeclaresThem) {
    CapabilitySet set;
    set.has_app_manifest = true;
    EXPECT_EQ(check_access(set, "greet", "main", "main", local).refusal, "Command greet not allowed by ACL");
    set.allowed["greet"] = {main_grant};
    AccessDecision decision = check_access(set, "greet", "main", "main", local);
    EXPECT_TRUE(decision.allowed);
    EXPECT_EQ(decision.grants, std::vector<CommandGrant>{main_grant});
    EXPECT_EQ(check_access(set, "greet", "main", "main", dashboard).refusal, "Command greet not allowed by ACL");
}

// ---- where a call goes after the check, and what it hears when nobody is there.

struct TargetCase {
    const char* identifier;
    CommandTarget expected;
};

// Lets gtest print a failing case as its quoted identifier instead of raw struct bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << '"' << c.identifier << '"'; }

class CommandTargetSplit : public testing::TestWithParam<TargetCase> {};

TEST_P(CommandTargetSplit, SplitsAtTheBars) {
    EXPECT_EQ(parse_command_target(GetParam().identifier), GetParam().expected);
}

using K = CommandTarget::Kind;

// Only the exact lowercase prefix "plugin:" at the very start makes a plugin target. The plugin
// name runs to the first bar and the command to the next, and anything after a second bar is
// dropped. Every other identifier, empty included, is an application command carried whole.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, CommandTargetSplit,
    testing::Values(TargetCase{"plugin:window|inner_size", {K::plugin, "window", "inner_size"}},
                    TargetCase{"plugin:shell|open", {K::plugin, "shell", "open"}},
                    TargetCase{"plugin:window", {K::plugin, "window", ""}},
                    TargetCase{"plugin:window|", {K::plugin, "window", ""}},
                    TargetCase{"plugin:|open", {K::plugin, "", "open"}}, TargetCase{"plugin:", {K::plugin, "", ""}},
                    TargetCase{"plugin:a|b|c", {K::plugin, "a", "b"}}, TargetCase{"plugin:a||c", {K::plugin, "a", ""}},
                    TargetCase{"plugin:__BRIDGE_CHANNEL__|fetch", {K::plugin, "__BRIDGE_CHANNEL__", "fetch"}},
                    TargetCase{"plugin:tray|set_icon", {K::plugin, "tray", "set_icon"}},
                    TargetCase{"greet", {K::application, "", "greet"}},
                    TargetCase{"PLUGIN:shell|open", {K::application, "", "PLUGIN:shell|open"}},
                    TargetCase{" plugin:shell|open", {K::application, "", " plugin:shell|open"}},
                    TargetCase{"", {K::application, "", ""}}));

// Each text is a fixed template with the given name put in place.
TEST(RefusalTexts, FillTheirPlaceholders) {
    EXPECT_EQ(not_allowed_by_acl("plugin:shell|open"), "Command plugin:shell|open not allowed by ACL");
    EXPECT_EQ(plugin_not_found("tray"), "plugin tray not found");
    EXPECT_EQ(command_not_found("inner_size"), "Command inner_size not found");
    EXPECT_EQ(command_not_found("greet"), "Command greet not found");
}

// A tray call from a local page in "main" passes the check and parses as plugin "tray". The text
// checked here is what it hears when no tray family handles it.
TEST(RefusalTexts, TrayCallFromTheLoaderPageEndsWithPluginNotFound) {
    const std::string identifier = "plugin:tray|new";
    ASSERT_TRUE(check_access(app_capabilities(), identifier, "main", "main", local).allowed);
    CommandTarget target = parse_command_target(identifier);
    ASSERT_EQ(target.kind, CommandTarget::Kind::plugin);
    EXPECT_EQ(plugin_not_found(target.plugin), "plugin tray not found");
}

}  // namespace
}  // namespace bridge
