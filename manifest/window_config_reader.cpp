/*
 * Reads a window definition from JSON by looking up each top-level key in one constant table that
 * pairs every setting with up to two other spellings and a reader function. The text is parsed by
 * parse_json_unique_keys, whose error is passed on. Each key is mapped to its table index by
 * find_key. A per-index record of the spelling used refuses a second spelling of the same setting.
 * The key's reader then writes into a default-constructed WindowConfig. The first failure ends the
 * reading. The same table, flattened at compile time, gives the list returned by
 * accepted_window_keys and the list shown in the unknown-key message.
 */
#include "manifest/unique_key_json.hpp"
#include "manifest/window_config.hpp"
#include "manifest/window_values.hpp"

#include <array>
#include <string>

namespace manifest {

namespace {

using Json = nlohmann::json;
using Reader = base::Result<void> (*)(const Json&, WindowConfig&);

// One instance per member pointer, so each table entry is a plain function matching Reader; the
// member's type picks the read_value overload, so a std::optional<double> member goes through the
// optional template and then the double reader.
template <auto Member>
base::Result<void> read_member(const Json& value, WindowConfig& config) {
    return read_value(value, config.*Member);
}

// proxy_url has the same type as user_agent, so read_member would take any string; this reader
// requires an address with a scheme instead.
base::Result<void> read_proxy_url(const Json& value, WindowConfig& config) {
    return read_absolute_address(value, config.proxy_url);
}

// One setting: its key, the other forms it may be written in, its reader.
struct WindowKey {
    // Unused form slots stay empty; find_key and count_forms both treat an empty slot as no form.
    constexpr WindowKey(std::string_view key, Reader reader) : name(key), other_forms{"", ""}, read(reader) {}
    constexpr WindowKey(std::string_view key, std::string_view form, Reader reader)
        : name(key), other_forms{form, ""}, read(reader) {}
    constexpr WindowKey(std::string_view key, std::string_view form, std::string_view second_form, Reader reader)
        : name(key), other_forms{form, second_form}, read(reader) {}

    // The primary spelling, the one named in the message about a repeated setting.
    std::string_view name;
    std::array<std::string_view, 2> other_forms;  // unused slots are empty
    Reader read;
};

using W = WindowConfig;

// Camel-case keys are also accepted in lower-case hyphenated form; single-word
// keys and `windowClassname` have no other form.
constexpr std::array k_window_keys = {
    WindowKey{"label", &read_member<&W::label>},
    WindowKey{"create", &read_member<&W::create>},
    WindowKey{"url", &read_member<&W::url>},
    WindowKey{"userAgent", "user-agent", &read_member<&W::user_agent>},
    WindowKey{"dragDropEnabled", "drag-drop-enabled", &read_member<&W::drag_drop_enabled>},
    WindowKey{"center", &read_member<&W::center>},
    WindowKey{"x", &read_member<&W::x>},
    WindowKey{"y", &read_member<&W::y>},
    WindowKey{"width", &read_member<&W::width>},
    WindowKey{"height", &read_member<&W::height>},
    WindowKey{"minWidth", "min-width", &read_member<&W::min_width>},
    WindowKey{"minHeight", "min-height", &read_member<&W::min_height>},
    WindowKey{"maxWidth", "max-width", &read_member<&W::max_width>},
    WindowKey{"maxHeight", "max-height", &read_member<&W::max_height>},
    WindowKey{"preventOverflow", "prevent-overflow", &read_member<&W::prevent_overflow>},
    WindowKey{"resizable", &read_member<&W::resizable>},
    WindowKey{"maximizable", &read_member<&W::maximizable>},
    WindowKey{"minimizable", &read_member<&W::minimizable>},
    WindowKey{"closable", &read_member<&W::closable>},
    WindowKey{"title", &read_member<&W::title>},
    WindowKey{"fullscreen", &read_member<&W::fullscreen>},
    WindowKey{"focus", &read_member<&W::focus>},
    WindowKey{"focusable", &read_member<&W::focusable>},
    WindowKey{"transparent", &read_member<&W::transparent>},
    WindowKey{"maximized", &read_member<&W::maximized>},
    WindowKey{"visible", &read_member<&W::visible>},
    WindowKey{"decorations", &read_member<&W::decorations>},
    WindowKey{"alwaysOnBottom", "always-on-bottom", &read_member<&W::always_on_bottom>},
    WindowKey{"alwaysOnTop", "always-on-top", &read_member<&W::always_on_top>},
    WindowKey{"visibleOnAllWorkspaces", "visible-on-all-workspaces", &read_member<&W::visible_on_all_workspaces>},
    WindowKey{"contentProtected", "content-protected", &read_member<&W::content_protected>},
    WindowKey{"skipTaskbar", "skip-taskbar", &read_member<&W::skip_taskbar>},
    WindowKey{"windowClassname", &read_member<&W::window_classname>},
    WindowKey{"theme", &read_member<&W::theme>},
    WindowKey{"titleBarStyle", "title-bar-style", &read_member<&W::title_bar_style>},
    WindowKey{"trafficLightPosition", "traffic-light-position", &read_member<&W::traffic_light_position>},
    WindowKey{"hiddenTitle", "hidden-title", &read_member<&W::hidden_title>},
    WindowKey{"acceptFirstMouse", "accept-first-mouse", &read_member<&W::accept_first_mouse>},
    WindowKey{"tabbingIdentifier", "tabbing-identifier", &read_member<&W::tabbing_identifier>},
    WindowKey{"additionalBrowserArgs", "additional-browser-args", &read_member<&W::additional_browser_args>},
    WindowKey{"shadow", &read_member<&W::shadow>},
    WindowKey{"windowEffects", "window-effects", &read_member<&W::window_effects>},
    WindowKey{"incognito", &read_member<&W::incognito>},
    WindowKey{"parent", &read_member<&W::parent>},
    WindowKey{"proxyUrl", "proxy-url", &read_proxy_url},
    WindowKey{"zoomHotkeysEnabled", "zoom-hotkeys-enabled", &read_member<&W::zoom_hotkeys_enabled>},
    WindowKey{"browserExtensionsEnabled", "browser-extensions-enabled", &read_member<&W::browser_extensions_enabled>},
    WindowKey{"useHttpsScheme", "use-https-scheme", &read_member<&W::use_https_scheme>},
    WindowKey{"devtools", &read_member<&W::devtools>},
    WindowKey{"backgroundColor", "background-color", &read_member<&W::background_color>},
    WindowKey{"backgroundThrottling", "background-throttling", &read_member<&W::background_throttling>},
    WindowKey{"javascriptDisabled", "javascript-disabled", &read_member<&W::javascript_disabled>},
    WindowKey{"allowLinkPreview", "allow-link-preview", &read_member<&W::allow_link_preview>},
    WindowKey{"disableInputAccessoryView", "disable-input-accessory-view", "disable_input_accessory_view",
              &read_member<&W::disable_input_accessory_view>},
    WindowKey{"dataDirectory", "data-directory", &read_member<&W::data_directory>},
    WindowKey{"dataStoreIdentifier", "data-store-identifier", &read_member<&W::data_store_identifier>},
    WindowKey{"scrollBarStyle", "scroll-bar-style", &read_member<&W::scroll_bar_style>},
    WindowKey{"activityName", "activity-name", &read_member<&W::activity_name>},
    WindowKey{"createdByActivityName", "created-by-activity-name", &read_member<&W::created_by_activity_name>},
    WindowKey{"requestedBySceneIdentifier", "requested-by-scene-identifier",
              &read_member<&W::requested_by_scene_identifier>},
    WindowKey{"generalAutofillEnabled", "general-autofill-enabled", &read_member<&W::general_autofill_enabled>},
};

// Counts each key's name plus its non-empty other forms; it is evaluated at compile time as the
// bound of k_accepted_forms. For example, "label" adds 1, "userAgent" adds 2 and
// "disableInputAccessoryView" adds 3.
constexpr std::size_t count_forms() {
    std::size_t count = 0;
    for (const auto& key : k_window_keys) {
        ++count;
        for (auto form : key.other_forms)
            if (!form.empty()) ++count;
    }
    return count;
}

// Fills the array in table order, each name followed by its other forms. It uses the same
// non-empty test as count_forms, so `next` ends exactly at the array's size.
constexpr auto k_accepted_forms = [] {
    std::array<std::string_view, count_forms()> forms{};
    std::size_t next = 0;
    for (const auto& key : k_window_keys) {
        forms[next++] = key.name;
        for (auto form : key.other_forms)
            if (!form.empty()) forms[next++] = form;
    }
    return forms;
}();

// The index of the setting that `form` names, or the number of settings.
std::size_t find_key(std::string_view form) {
    // An empty text must not match the empty slots of keys without other forms.
    if (form.empty()) return k_window_keys.size();
    // A linear scan over the table. Comparing both form slots is harmless here because an empty
    // `form` was turned away above. For example, "min-width" returns the index of minWidth.
    for (std::size_t i = 0; i < k_window_keys.size(); ++i) {
        const auto& key = k_window_keys[i];
        if (key.name == form || key.other_forms[0] == form || key.other_forms[1] == form) return i;
    }
    // The table size is the not-found sentinel that parse_window_config checks for.
    return k_window_keys.size();
}

// Every refusal from this file carries the same prefix, whether the reason comes from parsing,
// from the table or from a value reader.
base::Error refuse(std::string_view reason) { return base::Error{"window definition: " + std::string(reason)}; }

// Gives a comma-separated list of back-quoted forms, such as "`label`, `create`, ..., `userAgent`,
// `user-agent`, ...".
std::string accepted_list() {
    std::string list;
    for (auto form : k_accepted_forms) list.append(list.empty() ? "`" : ", `").append(form).append("`");
    return list;
}

}  // namespace

// A view of a constexpr array with static storage, so it stays valid for the whole program.
std::span<const std::string_view> accepted_window_keys() { return k_accepted_forms; }

base::Result<WindowConfig> parse_window_config(std::string_view json_text) {
    auto parsed = parse_json_unique_keys(json_text);
    // A parse failure, including one reported by parse_json_unique_keys, is returned with only the
    // prefix added.
    if (!parsed) return refuse(parsed.error());
    const Json& object = *parsed;
    // A top-level array, for example, gives "expected a JSON object, found an array".
    if (!object.is_object()) return refuse("expected a JSON object, found " + describe_json(object));

    // Starting from the defaults is what lets absent keys keep them. On any refusal this object is
    // dropped, so a half-read definition never escapes.
    WindowConfig config;
    // The form in which each setting was given, to refuse a second one.
    std::array<std::string, k_window_keys.size()> given{};
    // nlohmann::json keeps object members sorted by key, so the keys are visited in that order and
    // not in the order of the text. With {"minWidth": 2, "min-width": 1}, "min-width" comes first
    // because '-' sorts before 'W'.
    for (const auto& [form, value] : object.items()) {
        const auto index = find_key(form);
        if (index == k_window_keys.size())
            return refuse("unknown key `" + form + "`; accepted keys: " + accepted_list());
        const auto& key = k_window_keys[index];
        // The form stored in `given` is never empty, since find_key refuses empty text, so an
        // empty slot reliably means this setting has not been seen yet. The example above is
        // refused as "key `minWidth` is given twice, as `min-width` and `minWidth`".
        if (!given[index].empty()) {
            return refuse("key `" + std::string(key.name) + "` is given twice, as `" + given[index] + "` and `" + form +
                          "`");
        }
        given[index] = form;
        // The reader's reason is prefixed with the key as the text wrote it, not with its primary
        // spelling.
        if (auto read = key.read(value, config); !read) return refuse("key `" + form + "`: " + read.error());
    }
    return config;
}

}  // namespace manifest
