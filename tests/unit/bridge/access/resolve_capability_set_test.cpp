/*
 * Checks the capability set resolved from the application's own permission tables, then drives
 * resolve_capability_set with small hand-built tables. The shared resolved() result backs the
 * first group of tests. Those tests check the exact granted command identifiers, their count per
 * plugin, the single grant each carries, the absence of denials and scopes, and the shape and
 * order of each permission manifest. The fixture tests show how references, default sets and rules
 * expand into per-command grants for each page context. A parameterised table pins the exact error
 * text for each broken input.
 */
#include "bridge/access/resolve_capability_set.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {
namespace {

using namespace std::string_view_literals;

// The granted identifiers, written out as the application grants them.
const std::set<std::string> expected_identifiers = {
    "plugin:app|bundle_type",
    "plugin:app|framework_version",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|supports_multiple_windows",
    "plugin:app|version",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:resources|close",
    "plugin:shell|open",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_icon_with_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|activity_name",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|scene_identifier",
    "plugin:window|theme",
    "plugin:window|title",
};

// Resolved once per test process through a function-local static. On failure it records the error
// in whichever test calls it first and returns an empty set, so later tests fail on their own
// checks instead of touching a missing value.
const CapabilitySet& resolved() {
    static const CapabilitySet set = [] {
        auto result = resolve_capability_set();
        if (!result) ADD_FAILURE() << result.error();
        return result ? std::move(*result) : CapabilitySet{};
    }();
    return set;
}

// Turns a command name into the spelling used in rule identifiers, e.g. "set_as_app_menu" becomes
// "set-as-app-menu".
std::string hyphenated(std::string_view command) {
    std::string out(command);
    for (char& c : out) {
        if (c == '_') c = '-';
    }
    return out;
}

TEST(ResolvedCapabilitySet, GrantsExactlyTheListedIdentifiers) {
    // Pins the length of the written list, so an entry added to or dropped from it also needs this
    // number changed.
    ASSERT_EQ(expected_identifiers.size(), 93u);
    std::set<std::string> actual;
    for (const auto& [identifier, grants] : resolved().allowed) actual.insert(identifier);

    std::vector<std::string> missing;
    std::vector<std::string> extra;
    // set_difference needs sorted input, which both std::set ranges already are under the same
    // ordering.
    std::set_difference(expected_identifiers.begin(), expected_identifiers.end(), actual.begin(), actual.end(),
                        std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected_identifiers.begin(), expected_identifiers.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing: " << testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "extra: " << testing::PrintToString(extra);
}

TEST(ResolvedCapabilitySet, CountsByPlugin) {
    std::map<std::string, int> counts;
    for (const auto& [identifier, grants] : resolved().allowed) {
        std::string_view id = identifier;
        ASSERT_TRUE(id.starts_with("plugin:")) << id;
        // For "plugin:menu|new", find('|') is 11, so substr(7, 4) gives "menu". The expected
        // counts below add up to 93, matching the identifier list.
        counts[std::string(id.substr(7, id.find('|') - 7))]++;
    }
    const std::map<std::string, int> expected = {
        {"app", 8},       {"event", 4}, {"image", 5}, {"menu", 22},   {"path", 8},
        {"resources", 1}, {"shell", 1}, {"tray", 12}, {"webview", 4}, {"window", 28},
    };
    EXPECT_EQ(counts, expected);
}

TEST(ResolvedCapabilitySet, EveryIdentifierHasTheOneLocalMainWindowGrant) {
    // The single grant every identifier must carry: the local context, window pattern "main", and
    // no webview patterns.
    const CommandGrant expected{GrantContext::local(), {"main"}, {}, std::nullopt};
    for (const auto& [identifier, grants] : resolved().allowed) {
        ASSERT_EQ(grants.size(), 1u) << identifier;
        EXPECT_EQ(grants.front(), expected) << identifier;
    }
}

TEST(ResolvedCapabilitySet, DeniesNothingAndHoldsNoScopes) {
    const CapabilitySet& set = resolved();
    EXPECT_TRUE(set.denied.empty());
    EXPECT_TRUE(set.command_scopes.empty());
    EXPECT_TRUE(set.global_scopes.empty());
    EXPECT_FALSE(set.has_app_manifest);
}

// Each manifest holds one allow- and one deny- rule per command, so its rule count is twice its
// command count. The command counts sum to 168, giving 336 rules, and the core manifest has no
// rules.
TEST(PermissionManifests, KeysCommandsAndRules) {
    struct Expected {
        std::string_view key;
        std::size_t commands;
    };
    constexpr std::array<Expected, 11> expected{{
        {"core", 0},
        {"core:app", 15},
        {"core:event", 4},
        {"core:image", 5},
        {"core:menu", 22},
        {"core:path", 8},
        {"core:resources", 1},
        {"core:tray", 12},
        {"core:webview", 18},
        {"core:window", 78},
        {"shell", 5},
    }};
    const PluginManifests& manifests = resolved().manifests;
    ASSERT_EQ(manifests.size(), expected.size());

    std::size_t total_commands = 0;
    std::size_t total_rules = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        auto it = manifests.find(e.key);
        ASSERT_NE(it, manifests.end());
        const PluginManifest& manifest = it->second;
        // Two rules per command, as stated for the table above.
        EXPECT_EQ(manifest.permissions.size(), 2 * e.commands);
        EXPECT_TRUE(manifest.permission_sets.empty());
        EXPECT_FALSE(manifest.global_scope_schema.has_value());
        ASSERT_TRUE(manifest.default_set.has_value());
        EXPECT_EQ(manifest.default_set->identifier, "default");
        EXPECT_EQ(manifest.default_set->description, "");

        std::size_t allow_rules = 0;
        for (const auto& [id, rule] : manifest.permissions) {
            SCOPED_TRACE(id);
            EXPECT_EQ(rule.identifier, id);
            EXPECT_FALSE(rule.version || rule.description || rule.scope_allow || rule.scope_deny || rule.platforms);
            // Each rule names exactly its one command, on the side its prefix says.
            const bool allow = id.starts_with("allow-");
            ASSERT_TRUE(allow || id.starts_with("deny-"));
            const auto& named = allow ? rule.allowed_commands : rule.denied_commands;
            const auto& other = allow ? rule.denied_commands : rule.allowed_commands;
            ASSERT_EQ(named.size(), 1u);
            EXPECT_TRUE(other.empty());
            // The identifier must be rebuilt from its command, e.g. command "inner_size" gives
            // "allow-inner-size".
            EXPECT_EQ(id, (allow ? "allow-" : "deny-") + hyphenated(named.front()));
            // and its counterpart exists.
            const std::string twin = (allow ? "deny-" : "allow-") + hyphenated(named.front());
            EXPECT_TRUE(manifest.permissions.contains(twin));
            // Only allow- rules are counted, and these must equal the command count since each
            // command contributes exactly one.
            allow_rules += allow ? 1 : 0;
        }
        EXPECT_EQ(allow_rules, e.commands);
        total_commands += allow_rules;
        total_rules += manifest.permissions.size();
    }
    EXPECT_EQ(total_commands, 168u);
    EXPECT_EQ(total_rules, 336u);
}

TEST(PermissionManifests, RulesNameTheirCommand) {
    const PluginManifests& manifests = resolved().manifests;
    const auto& window = manifests.find("core:window")->second.permissions;
    EXPECT_EQ(window.at("allow-inner-size").allowed_commands, std::vector<std::string>{"inner_size"});
    EXPECT_EQ(window.at("deny-start-dragging").denied_commands, std::vector<std::string>{"start_dragging"});
    const auto& menu = manifests.find("core:menu")->second.permissions;
    EXPECT_EQ(menu.at("deny-set-as-windows-menu-for-nsapp").denied_commands,
              std::vector<std::string>{"set_as_windows_menu_for_nsapp"});
    const auto& shell = manifests.find("shell")->second.permissions;
    EXPECT_EQ(shell.at("allow-stdin-write").allowed_commands, std::vector<std::string>{"stdin_write"});
    // The core manifest carries no rules of its own, only a default set naming other manifests'
    // defaults.
    EXPECT_TRUE(manifests.find("core")->second.permissions.empty());
}

// Members are compared as vectors, so order counts. The core default set lists other manifests'
// sets as qualified references, and the others list bare rule names from their own manifest.
TEST(PermissionManifests, DefaultSetsKeepTheirStoredOrder) {
    const PluginManifests& manifests = resolved().manifests;
    const std::map<std::string_view, std::vector<std::string>> expected = {
        {"core",
         {"core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
          "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default"}},
        {"core:app",
         {"allow-version", "allow-name", "allow-framework-version", "allow-identifier", "allow-bundle-type",
          "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows"}},
        {"core:webview",
         {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
        {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                         "allow-inner-position",     "allow-outer-position",
                         "allow-inner-size",         "allow-outer-size",
                         "allow-is-fullscreen",      "allow-is-minimized",
                         "allow-is-maximized",       "allow-is-focused",
                         "allow-is-decorated",       "allow-is-resizable",
                         "allow-is-maximizable",     "allow-is-minimizable",
                         "allow-is-closable",        "allow-is-visible",
                         "allow-is-enabled",         "allow-title",
                         "allow-current-monitor",    "allow-primary-monitor",
                         "allow-monitor-from-point", "allow-available-monitors",
                         "allow-cursor-position",    "allow-theme",
                         "allow-is-always-on-top",   "allow-activity-name",
                         "allow-scene-identifier",   "allow-internal-toggle-maximize"}},
        {"shell", {"allow-open"}},
    };
    for (const auto& [key, members] : expected) {
        // Relies on every key here being present, which the manifest-count test above checks.
        EXPECT_EQ(manifests.find(key)->second.default_set->members, members) << key;
    }
}

// ---- small fixture tables, to see the expansion itself and its errors.

constexpr std::array fx_commands{"read_it"sv, "write_it"sv};
// The fx default set allows read_it only, so write_it is reached only through an explicit rule.
constexpr std::array fx_default{"allow-read-it"sv};
// Empty list used for absent commands, default members or remote patterns.
constexpr std::array<std::string_view, 0> none{};
constexpr std::array fx_windows{"main"sv};
constexpr std::array fx_webviews{"panel-*"sv};
constexpr std::array fx_remote{"https://*.example.com/*"sv};

// Builds one capability named "fx" for window "main" and webviews "panel-*". Tests vary the
// manifests, the permission references, whether local pages are covered, and which remote URL
// patterns are covered.
struct Fixture {
    std::vector<ManifestData> manifests;
    std::vector<std::string_view> permissions;
    bool local = true;
    std::span<const std::string_view> remote = none;

    base::Result<CapabilitySet> resolve() const {
        CapabilityData capability{"fx", "", local, remote, fx_windows, fx_webviews, permissions};
        // The capability span covers only the local capability, which lives for the duration of
        // the resolve call.
        PermissionData data{manifests, std::span<const CapabilityData>(&capability, 1)};
        return resolve_capability_set(data);
    }
};

// "top:default" expands to "fx:default" (allow-read-it) and "fx:allow-write-it", and read_it is
// reached a second time directly. Each command still gets exactly two grants, one for local and
// one for the remote pattern, so the duplicate reach adds no more.
TEST(ResolveCapabilitySet, ExpandsSetsRulesAndContexts) {
    constexpr std::array top_default{"fx:default"sv, "fx:allow-write-it"sv};
    Fixture fixture{{{"top", none, true, top_default}, {"fx", fx_commands, true, fx_default}},
                    // The same rule reached twice, and a deny rule.
                    {"top:default", "fx:allow-read-it", "fx:deny-write-it"},
                    true,
                    fx_remote};
    auto set = fixture.resolve();
    ASSERT_TRUE(set) << set.error();

    const std::vector<CommandGrant> expected_grants = {
        {GrantContext::local(), {"main"}, {"panel-*"}, std::nullopt},
        {GrantContext::remote("https://*.example.com/*"), {"main"}, {"panel-*"}, std::nullopt},
    };
    ASSERT_EQ(set->allowed.size(), 2u);
    EXPECT_EQ(set->allowed.at("plugin:fx|read_it"), expected_grants);
    EXPECT_EQ(set->allowed.at("plugin:fx|write_it"), expected_grants);
    ASSERT_EQ(set->denied.size(), 1u);
    // A deny rule yields its own entry alongside the allow entry for the same command, carrying
    // the same contexts.
    EXPECT_EQ(set->denied.at("plugin:fx|write_it"), expected_grants);
}

// With local off and no remote patterns there is no context, and the set holds no identifiers
// rather than identifiers with empty grant lists.
TEST(ResolveCapabilitySet, CapabilityCoveringNoPagesLeavesNoEmptyEntries) {
    Fixture fixture{{{"fx", fx_commands, true, fx_default}}, {"fx:default"}, false, none};
    auto set = fixture.resolve();
    ASSERT_TRUE(set) << set.error();
    EXPECT_TRUE(set->allowed.empty());
}

struct BrokenCase {
    const char* name;
    Fixture fixture;
    const char* expected_error;
};

class BrokenTable : public testing::TestWithParam<BrokenCase> {};

// The error text must match exactly, including the backquotes and prefixes.
TEST_P(BrokenTable, FailsNamingTheFault) {
    auto set = GetParam().fixture.resolve();
    ASSERT_FALSE(set) << "resolved a broken table";
    EXPECT_EQ(set.error(), GetParam().expected_error);
}

// A default set that names a manifest which does not exist.
constexpr std::array core_gone{"fx:default"sv, "gone:default"sv};
constexpr std::array member_missing{"allow-read-it"sv, "allow-missing"sv};
constexpr std::array loop_default{"loop:default"sv};
// Both commands hyphenate to "a-b", so both would define "allow-a-b".
constexpr std::array clash_commands{"a_b"sv, "a-b"sv};
// A default-set member that is a qualified reference into an unknown manifest.
constexpr std::array member_not_a_rule{"allow-read-it"sv, "ghost:allow-x"sv};

// Faults reached through the capability's references carry a "capability `fx`:" prefix, including
// a qualified member inside a default set. A bare default member naming no rule, a manifest listed
// twice and a rule defined twice are reported against the manifest with no capability prefix.
INSTANTIATE_TEST_SUITE_P(
    Resolution, BrokenTable,
    testing::Values(
        BrokenCase{"unknown_manifest",
                   {{{"fx", fx_commands, true, fx_default}}, {"nope:default"}},
                   "capability `fx`: permission reference `nope:default` names unknown manifest `nope`"},
        BrokenCase{"unknown_rule",
                   {{{"fx", fx_commands, true, fx_default}}, {"fx:allow-raed-it"}},
                   "capability `fx`: permission reference `fx:allow-raed-it` names unknown permission "
                   "`allow-raed-it` of manifest `fx`"},
        BrokenCase{"set_names_unknown_manifest",
                   {{{"top", none, true, core_gone}, {"fx", fx_commands, true, fx_default}}, {"top:default"}},
                   "capability `fx`: permission reference `gone:default` names unknown manifest `gone`"},
        BrokenCase{"set_names_reference_to_unknown_manifest",
                   {{{"fx", fx_commands, true, member_not_a_rule}}, {"fx:default"}},
                   "capability `fx`: permission reference `ghost:allow-x` names unknown manifest `ghost`"},
        BrokenCase{"default_member_names_no_rule",
                   {{{"fx", fx_commands, true, member_missing}}, {"fx:default"}},
                   "default set of permission manifest `fx` names unknown permission `allow-missing`"},
        BrokenCase{"no_default_set",
                   {{{"fx", fx_commands, false, none}}, {"fx:default"}},
                   "capability `fx`: permission reference `fx:default`: manifest `fx` has no default set"},
        BrokenCase{"set_includes_itself",
                   {{{"loop", none, true, loop_default}}, {"loop:default"}},
                   "capability `fx`: permission set `loop:default` includes itself"},
        BrokenCase{"reference_without_manifest",
                   {{{"fx", fx_commands, true, fx_default}}, {"default"}},
                   "capability `fx`: permission reference `default` names no manifest and identifier"},
        BrokenCase{"manifest_listed_twice",
                   {{{"fx", fx_commands, true, fx_default}, {"fx", fx_commands, true, fx_default}}, {"fx:default"}},
                   "permission manifest `fx` is listed twice"},
        BrokenCase{"commands_with_clashing_rules",
                   {{{"fx", clash_commands, true, none}}, {"fx:default"}},
                   "permission `fx:allow-a-b` is defined twice (command `a-b`)"}),
    [](const testing::TestParamInfo<BrokenCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace bridge
