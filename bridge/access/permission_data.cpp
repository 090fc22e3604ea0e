/*
 * Holds the application's whole permission data as constant tables: one command list and one
 * default set per manifest, and one capability that references them. materialise_manifests turns
 * each command into an allow- and a deny- rule and checks bare default members against them;
 * resolve_capability_set then expands the capability's references through these sets into
 * per-command grants. Every array has static storage, so the spans in manifests, capabilities and
 * data stay valid for the whole run.
 */
#include "bridge/access/permission_data.hpp"

#include <array>

namespace bridge {

namespace {

using namespace std::string_view_literals;

// ---- core: no commands of its own; its default set gathers the others' defaults.

constexpr std::array<std::string_view, 0> core_commands{};
// Each member is a full reference whose identifier follows its last ':', so "core:path:default"
// names the default set of manifest "core:path". Full references are not checked when the
// manifests are built, only when "core:default" is reached from a capability and this set is
// expanded. The element type is deduced from the sv literals; the empty lists spell it out because
// an empty brace list gives nothing to deduce from.
constexpr std::array core_default{
    "core:path:default"sv,      "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv,   "core:app:default"sv,   "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv,  "core:tray:default"sv,
};

// ---- core:app

constexpr std::array app_commands{
    "app_hide"sv,
    "app_show"sv,
    "bundle_type"sv,
    "default_window_icon"sv,
    "fetch_data_store_identifiers"sv,
    "framework_version"sv,
    "identifier"sv,
    "name"sv,
    "register_listener"sv,
    "remove_data_store"sv,
    "remove_listener"sv,
    "set_app_theme"sv,
    "set_dock_visibility"sv,
    "supports_multiple_windows"sv,
    "version"sv,
};
// Bare members name rules of this same manifest, each derived from a command above:
// "framework_version" gives "allow-framework-version". A member with no matching command fails the
// whole build. Commands left out, such as app_hide, still get both rules but are granted only when
// a capability names their rule directly.
constexpr std::array app_default{
    "allow-version"sv,           "allow-name"sv,
    "allow-framework-version"sv, "allow-identifier"sv,
    "allow-bundle-type"sv,       "allow-register-listener"sv,
    "allow-remove-listener"sv,   "allow-supports-multiple-windows"sv,
};

// ---- core:event

constexpr std::array event_commands{"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
// Every member starts with allow-, as in every default set of these tables, so expanding a default
// never reaches a deny- rule.
constexpr std::array event_default{"allow-listen"sv, "allow-unlisten"sv, "allow-emit"sv, "allow-emit-to"sv};

// ---- core:image

constexpr std::array image_commands{"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};
// Command names may repeat across manifests: "new" here, in core:menu and in core:tray each yields
// an "allow-new" inside its own manifest, and the grants stay apart as "plugin:image|new",
// "plugin:menu|new" and "plugin:tray|new".
constexpr std::array image_default{
    "allow-new"sv, "allow-from-bytes"sv, "allow-from-path"sv, "allow-rgba"sv, "allow-size"sv,
};

// ---- core:menu

constexpr std::array menu_commands{
    "append"sv,
    "create_default"sv,
    "get"sv,
    "insert"sv,
    "is_checked"sv,
    "is_enabled"sv,
    "items"sv,
    "new"sv,
    "popup"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "set_accelerator"sv,
    "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_checked"sv,
    "set_enabled"sv,
    "set_icon"sv,
    "set_text"sv,
    "text"sv,
};
constexpr std::array menu_default{
    "allow-new"sv,
    "allow-append"sv,
    "allow-prepend"sv,
    "allow-insert"sv,
    "allow-remove"sv,
    "allow-remove-at"sv,
    "allow-items"sv,
    "allow-get"sv,
    "allow-popup"sv,
    "allow-create-default"sv,
    "allow-set-as-app-menu"sv,
    "allow-set-as-window-menu"sv,
    "allow-text"sv,
    "allow-set-text"sv,
    "allow-is-enabled"sv,
    "allow-set-enabled"sv,
    "allow-set-accelerator"sv,
    "allow-set-as-windows-menu-for-nsapp"sv,
    "allow-set-as-help-menu-for-nsapp"sv,
    "allow-is-checked"sv,
    "allow-set-checked"sv,
    "allow-set-icon"sv,
};

// ---- core:path

constexpr std::array path_commands{
    "basename"sv, "dirname"sv,   "extname"sv, "is_absolute"sv,
    "join"sv,     "normalize"sv, "resolve"sv, "resolve_directory"sv,
};
constexpr std::array path_default{
    "allow-resolve-directory"sv, "allow-resolve"sv, "allow-normalize"sv, "allow-join"sv,
    "allow-dirname"sv,           "allow-extname"sv, "allow-basename"sv,  "allow-is-absolute"sv,
};

// ---- core:resources

constexpr std::array resources_commands{"close"sv};
constexpr std::array resources_default{"allow-close"sv};

// ---- core:tray

constexpr std::array tray_commands{
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_show_menu_on_left_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
};
constexpr std::array tray_default{
    "allow-new"sv,
    "allow-get-by-id"sv,
    "allow-remove-by-id"sv,
    "allow-set-icon"sv,
    "allow-set-menu"sv,
    "allow-set-tooltip"sv,
    "allow-set-title"sv,
    "allow-set-visible"sv,
    "allow-set-temp-dir-path"sv,
    "allow-set-icon-as-template"sv,
    "allow-set-icon-with-as-template"sv,
    "allow-set-show-menu-on-left-click"sv,
};

// ---- core:webview

constexpr std::array webview_commands{
    "clear_all_browsing_data"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "print"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
    "set_webview_background_color"sv,
    "set_webview_focus"sv,
    "set_webview_position"sv,
    "set_webview_size"sv,
    "set_webview_zoom"sv,
    "webview_close"sv,
    "webview_hide"sv,
    "webview_position"sv,
    "webview_show"sv,
    "webview_size"sv,
};
// Only four of the eighteen webview commands are in this default; the rest, such as create_webview
// or print, are granted only if a capability names their allow- rule.
constexpr std::array webview_default{
    "allow-get-all-webviews"sv,
    "allow-webview-position"sv,
    "allow-webview-size"sv,
    "allow-internal-toggle-devtools"sv,
};

// ---- core:window

constexpr std::array window_commands{
    "activity_name"sv,
    "available_monitors"sv,
    "center"sv,
    "close"sv,
    "create"sv,
    "current_monitor"sv,
    "cursor_position"sv,
    "destroy"sv,
    "get_all_windows"sv,
    "hide"sv,
    "inner_position"sv,
    "inner_size"sv,
    "internal_toggle_maximize"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "maximize"sv,
    "minimize"sv,
    "monitor_from_point"sv,
    "outer_position"sv,
    "outer_size"sv,
    "primary_monitor"sv,
    "request_user_attention"sv,
    "scale_factor"sv,
    "scene_identifier"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_effects"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_focusable"sv,
    "set_fullscreen"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_overlay_icon"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_simple_fullscreen"sv,
    "set_size"sv,
    "set_size_constraints"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_title_bar_style"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "theme"sv,
    "title"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};
constexpr std::array window_default{
    "allow-get-all-windows"sv,    "allow-scale-factor"sv,
    "allow-inner-position"sv,     "allow-outer-position"sv,
    "allow-inner-size"sv,         "allow-outer-size"sv,
    "allow-is-fullscreen"sv,      "allow-is-minimized"sv,
    "allow-is-maximized"sv,       "allow-is-focused"sv,
    "allow-is-decorated"sv,       "allow-is-resizable"sv,
    "allow-is-maximizable"sv,     "allow-is-minimizable"sv,
    "allow-is-closable"sv,        "allow-is-visible"sv,
    "allow-is-enabled"sv,         "allow-title"sv,
    "allow-current-monitor"sv,    "allow-primary-monitor"sv,
    "allow-monitor-from-point"sv, "allow-available-monitors"sv,
    "allow-cursor-position"sv,    "allow-theme"sv,
    "allow-is-always-on-top"sv,   "allow-activity-name"sv,
    "allow-scene-identifier"sv,   "allow-internal-toggle-maximize"sv,
};

// ---- shell: the open-external family

constexpr std::array shell_commands{"execute"sv, "kill"sv, "open"sv, "spawn"sv, "stdin_write"sv};
// Of execute, kill, open, spawn and stdin_write, only open can be granted through this default;
// the capability below names "shell:allow-open" directly instead of "shell:default".
constexpr std::array shell_default{"allow-open"sv};

// A repeated key here would fail the build. Each of the eleven entries has a default set, so
// "key:default" resolves for each, including "core", whose set exists without commands of its own.
constexpr std::array<ManifestData, 11> manifests{{
    {"core"sv, core_commands, true, core_default},
    {"core:app"sv, app_commands, true, app_default},
    {"core:event"sv, event_commands, true, event_default},
    {"core:image"sv, image_commands, true, image_default},
    {"core:menu"sv, menu_commands, true, menu_default},
    {"core:path"sv, path_commands, true, path_default},
    {"core:resources"sv, resources_commands, true, resources_default},
    {"core:tray"sv, tray_commands, true, tray_default},
    {"core:webview"sv, webview_commands, true, webview_default},
    {"core:window"sv, window_commands, true, window_default},
    {"shell"sv, shell_commands, true, shell_default},
}};

// ---- the application's one capability: its own pages, in its one window.

constexpr std::array<std::string_view, 0> no_patterns{};
// No '*', so this matches only the window labelled exactly "main".
constexpr std::array main_windows{"main"sv};
// "core:default" splits into manifest "core" and set "default", which fans out to the nine core
// default sets; "shell:allow-open" reaches its rule directly. None of these reaches a deny- rule,
// so the resolved denied table stays empty for this data.
constexpr std::array main_permissions{"core:default"sv, "shell:allow-open"sv};

// Local is true and remote_urls is empty, so resolution makes exactly one grant, for the
// application's own pages, and attaches it to every command reached.
constexpr std::array<CapabilityData, 1> capabilities{{
    {"main-window"sv,
     "The application's own pages in the main window: the shell's core defaults and opening external addresses."sv,
     true, no_patterns, main_windows, no_patterns, main_permissions},
}};

constexpr PermissionData data{manifests, capabilities};

}  // namespace

// Returns a reference to the one internal constant, so every caller shares the same tables.
const PermissionData& permission_data() { return data; }

}  // namespace bridge
