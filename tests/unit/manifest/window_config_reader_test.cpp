/*
 * Checks the window-definition reader against a table that lists every accepted key. Each KeyCase
 * pairs a key and a JSON value unlike its default with the change that value should make to a
 * default WindowConfig. That one table drives the single-key test, the hyphenated-form tests, the
 * check of the accepted-key list and one combined definition that uses every key. A second table
 * of refused texts checks that each failure message contains given fragments. The remaining tests
 * pin down one value form at a time: numbers, null, colours, enumerations, margins, addresses and
 * the defaults themselves.
 */
#include "manifest/window_config.hpp"
#include "tests/unit/manifest/test_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace manifest {

namespace {

// Wraps one key and a raw JSON value text into a one-member object. The value is pasted verbatim,
// so string values must already carry their quotes; for example, key width and value 1024 give
// {"width": 1024}.
std::string object_with(std::string_view key, std::string_view value) {
    return "{\"" + std::string(key) + "\": " + std::string(value) + "}";
}

// "visibleOnAllWorkspaces" -> "visible-on-all-workspaces", worked out here
// rather than taken from the reader's table.
std::string hyphenated(std::string_view camel) {
    std::string out;
    for (char c : camel) {
        // The cast to unsigned char keeps isupper and tolower defined for bytes above 127. Each
        // upper-case letter becomes a hyphen followed by its lower-case form, so "maxHeight" gives
        // "max-height".
        if (std::isupper(static_cast<unsigned char>(c))) {
            out += '-';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

// A key has a hyphenated second form only when it contains an upper-case letter, so single-word
// keys such as "x" or "title" have none. windowClassname is the one camel-case key excluded here,
// and the ClassnameHasNoSecondForm refusal checks that its hyphenated spelling is unknown.
bool has_second_form(std::string_view key) {
    return key != "windowClassname" &&
           std::any_of(key.begin(), key.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; });
}

// On a failed parse this records a non-fatal failure showing the input and the error, then returns
// a default record so the caller's own comparison still runs. That comparison then fails as well,
// unless the caller expected the default.
WindowConfig parsed_or_fail(std::string_view text) {
    auto parsed = parse_window_config(text);
    EXPECT_TRUE(parsed.ok()) << text << " -> " << parsed.error();
    return parsed.ok() ? *parsed : WindowConfig{};
}

// Each key of the definition with a value unlike its default, and the change
// that value makes to a default definition.
struct KeyCase {
    // The camel-case key as written in the table. key_name also uses it as the test-case name, so
    // it must stay made of letters, digits and underscores.
    const char* key;
    // Raw JSON text of the value, pasted unquoted into the object, so string values include their
    // own quotes.
    const char* value;
    // Applies the expected effect to a record. The tests call it on a default WindowConfig, or on
    // one record for every key in turn.
    std::function<void(WindowConfig&)> change;
};

// Builds a fresh vector on each call, so the filtered copy in keys_with_second_form and the loops
// below share nothing. Every value must differ from its default, and EveryKey asserts this for
// each case.
std::vector<KeyCase> all_keys() {
    using C = WindowConfig&;
    return {
        {"label", R"("settings")", [](C c) { c.label = "settings"; }},
        {"create", "false", [](C c) { c.create = false; }},
        {"url", R"("https://example.com/app")",
         [](C c) { c.url = *ContentAddress::from_text("https://example.com/app"); }},
        {"userAgent", R"("Agent/1.0")", [](C c) { c.user_agent = "Agent/1.0"; }},
        {"dragDropEnabled", "false", [](C c) { c.drag_drop_enabled = false; }},
        {"center", "true", [](C c) { c.center = true; }},
        {"x", "10", [](C c) { c.x = 10.0; }},
        {"y", "20.5", [](C c) { c.y = 20.5; }},
        {"width", "1024", [](C c) { c.width = 1024.0; }},
        {"height", "700.5", [](C c) { c.height = 700.5; }},
        {"minWidth", "300", [](C c) { c.min_width = 300.0; }},
        {"minHeight", "200", [](C c) { c.min_height = 200.0; }},
        {"maxWidth", "2000", [](C c) { c.max_width = 2000.0; }},
        {"maxHeight", "1500", [](C c) { c.max_height = 1500.0; }},
        {"preventOverflow", R"({"width": 10, "height": 20})",
         [](C c) {
             // The first margin value is the width and the second is the height, as
             // OverflowTakesAFlagOrAMargin also shows with height 4294967295 and width 0.
             c.prevent_overflow = OverflowMargin{10, 20};
         }},
        {"resizable", "false", [](C c) { c.resizable = false; }},
        {"maximizable", "false", [](C c) { c.maximizable = false; }},
        {"minimizable", "false", [](C c) { c.minimizable = false; }},
        {"closable", "false", [](C c) { c.closable = false; }},
        {"title", R"("Hello")", [](C c) { c.title = "Hello"; }},
        {"fullscreen", "true", [](C c) { c.fullscreen = true; }},
        {"focus", "false", [](C c) { c.focus = false; }},
        {"focusable", "false", [](C c) { c.focusable = false; }},
        {"transparent", "true", [](C c) { c.transparent = true; }},
        {"maximized", "true", [](C c) { c.maximized = true; }},
        {"visible", "false", [](C c) { c.visible = false; }},
        {"decorations", "false", [](C c) { c.decorations = false; }},
        {"alwaysOnBottom", "true", [](C c) { c.always_on_bottom = true; }},
        {"alwaysOnTop", "true", [](C c) { c.always_on_top = true; }},
        {"visibleOnAllWorkspaces", "true", [](C c) { c.visible_on_all_workspaces = true; }},
        {"contentProtected", "true", [](C c) { c.content_protected = true; }},
        {"skipTaskbar", "true", [](C c) { c.skip_taskbar = true; }},
        {"windowClassname", R"("dashboard")", [](C c) { c.window_classname = "dashboard"; }},
        {"theme", R"("dark")", [](C c) { c.theme = Theme::dark; }},
        {"titleBarStyle", R"("overlay")", [](C c) { c.title_bar_style = TitleBarStyle::overlay; }},
        {"trafficLightPosition", R"({"x": 12, "y": 16.5})",
         [](C c) {
             c.traffic_light_position = LogicalPosition{12.0, 16.5};
         }},
        {"hiddenTitle", "true", [](C c) { c.hidden_title = true; }},
        {"acceptFirstMouse", "true", [](C c) { c.accept_first_mouse = true; }},
        {"tabbingIdentifier", R"("tabs")", [](C c) { c.tabbing_identifier = "tabs"; }},
        {"additionalBrowserArgs", R"("--flag")", [](C c) { c.additional_browser_args = "--flag"; }},
        {"shadow", "false", [](C c) { c.shadow = false; }},
        {"windowEffects", R"({"effects": ["sidebar", "blur"], "state": "active", "radius": 8, "color": [1, 2, 3]})",
         [](C c) {
             // The three-channel colour array gains alpha 255, and the integer radius 8 is stored
             // as 8.0.
             c.window_effects = WindowEffects{{"sidebar", "blur"}, "active", 8.0, Color{1, 2, 3, 255}};
         }},
        {"incognito", "true", [](C c) { c.incognito = true; }},
        {"parent", R"("main")", [](C c) { c.parent = "main"; }},
        {"proxyUrl", R"("http://127.0.0.1:8080")", [](C c) { c.proxy_url = "http://127.0.0.1:8080"; }},
        {"zoomHotkeysEnabled", "true", [](C c) { c.zoom_hotkeys_enabled = true; }},
        {"browserExtensionsEnabled", "true", [](C c) { c.browser_extensions_enabled = true; }},
        {"useHttpsScheme", "true", [](C c) { c.use_https_scheme = true; }},
        // false is a value of its own, not the same as absent
        {"devtools", "false", [](C c) { c.devtools = false; }},
        {"backgroundColor", R"("#102030")",
         [](C c) {
             // Read as hex pairs, "#102030" gives 0x10 = 16, 0x20 = 32 and 0x30 = 48, with alpha
             // 255 because only six digits are given.
             c.background_color = Color{16, 32, 48, 255};
         }},
        {"backgroundThrottling", R"("suspend")", [](C c) { c.background_throttling = BackgroundThrottling::suspend; }},
        {"javascriptDisabled", "true", [](C c) { c.javascript_disabled = true; }},
        {"allowLinkPreview", "false", [](C c) { c.allow_link_preview = false; }},
        {"disableInputAccessoryView", "true", [](C c) { c.disable_input_accessory_view = true; }},
        {"dataDirectory", R"("/var/tmp/web data")", [](C c) { c.data_directory = "/var/tmp/web data"; }},
        {"dataStoreIdentifier", "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255]",
         [](C c) {
             // Sixteen integers, each from 0 to 255. The last is 255, so the top of the byte range
             // is shown to be kept, while IdentifierByteTooLarge shows that 256 is refused.
             c.data_store_identifier = DataStoreIdentifier{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
         }},
        {"scrollBarStyle", R"("fluentOverlay")", [](C c) { c.scroll_bar_style = ScrollBarStyle::fluent_overlay; }},
        {"activityName", R"("a")", [](C c) { c.activity_name = "a"; }},
        {"createdByActivityName", R"("b")", [](C c) { c.created_by_activity_name = "b"; }},
        {"requestedBySceneIdentifier", R"("c")", [](C c) { c.requested_by_scene_identifier = "c"; }},
        {"generalAutofillEnabled", "false", [](C c) { c.general_autofill_enabled = false; }},
    };
}

// Short names in test listings instead of byte dumps of the case.
void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.key; }

// Keeps only the keys that also accept a hyphenated spelling, for the CamelCaseKey suite.
std::vector<KeyCase> keys_with_second_form() {
    auto keys = all_keys();
    std::erase_if(keys, [](const KeyCase& c) { return !has_second_form(c.key); });
    return keys;
}

// Names each instantiated case after its key. gtest needs these names to be unique and made of
// letters, digits and underscores, which the camel-case keys are.
std::string key_name(const testing::TestParamInfo<KeyCase>& case_info) { return case_info.param.key; }

class EveryKey : public testing::TestWithParam<KeyCase> {};

// Parses an object that holds only this key and compares the whole record, so the key must set its
// own field and leave every other field at its default.
TEST_P(EveryKey, SetsItsOwnFieldAndNothingElse) {
    WindowConfig expected;
    GetParam().change(expected);
    // Without this guard, a value equal to the default would let the test pass even if the reader
    // ignored the key.
    ASSERT_NE(expected, WindowConfig{}) << "the case's value must differ from the default";
    EXPECT_EQ(parsed_or_fail(object_with(GetParam().key, GetParam().value)), expected);
}

// The listing shows each case as Table/EveryKey.SetsItsOwnFieldAndNothingElse/ followed by the
// key.
INSTANTIATE_TEST_SUITE_P(Table, EveryKey, testing::ValuesIn(all_keys()), key_name);

class CamelCaseKey : public testing::TestWithParam<KeyCase> {};

TEST_P(CamelCaseKey, HyphenatedFormSetsTheSameField) {
    const auto& param = GetParam();
    WindowConfig expected;
    param.change(expected);
    // The hyphenated spelling, for example "always-on-top" for "alwaysOnTop", must give the same
    // record as the camel-case one.
    EXPECT_EQ(parsed_or_fail(object_with(hyphenated(param.key), param.value)), expected);
}

TEST_P(CamelCaseKey, BothFormsTogetherAreRefusedNamingTheKey) {
    const auto& param = GetParam();
    // Both spellings carry the same value, so the refusal can only come from the key appearing
    // twice, not from conflicting values.
    const std::string text = "{\"" + std::string(param.key) + "\": " + param.value + ", \"" + hyphenated(param.key) +
                             "\": " + param.value + "}";
    const auto parsed = parse_window_config(text);
    ASSERT_FALSE(parsed.ok());
    // The message names the camel-case form, even though the key was written once in each form.
    EXPECT_NE(parsed.error().find("`" + std::string(param.key) + "` is given twice"), std::string::npos)
        << parsed.error();
}

INSTANTIATE_TEST_SUITE_P(Table, CamelCaseKey, testing::ValuesIn(keys_with_second_form()), key_name);

TEST(WindowKeyForms, InputAccessoryKeyHasAnUnderscoreFormToo) {
    WindowConfig expected;
    expected.disable_input_accessory_view = true;
    EXPECT_EQ(parsed_or_fail(R"({"disable_input_accessory_view": true})"), expected);

    // The underscore spelling counts as the same key as both other spellings. The duplicate is
    // refused whether the two values agree (true and true) or differ (true and false), and the
    // message again names the camel-case form.
    for (const char* text : {R"({"disable_input_accessory_view": true, "disableInputAccessoryView": true})",
                             R"({"disable_input_accessory_view": true, "disable-input-accessory-view": false})"}) {
        const auto parsed = parse_window_config(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_NE(parsed.error().find("`disableInputAccessoryView` is given twice"), std::string::npos)
            << parsed.error();
    }
}

// A multiset makes a spelling that the reader lists twice show up as a mismatch instead of
// collapsing into one entry. The expected set holds each table key, its hyphenated form where
// has_second_form allows one, and the single underscore spelling.
TEST(WindowKeyForms, AcceptedKeysAreExactlyTheKeysAndTheirSecondForms) {
    std::multiset<std::string> expected;
    for (const auto& c : all_keys()) {
        expected.insert(c.key);
        if (has_second_form(c.key)) expected.insert(hyphenated(c.key));
    }
    expected.insert("disable_input_accessory_view");
    const auto accepted = accepted_window_keys();
    EXPECT_EQ(std::multiset<std::string>(accepted.begin(), accepted.end()), expected);
}

TEST(WindowKeyForms, EverySecondFormTogetherInOneDefinition) {
    // Writes every key into one object, each in its second form where it has one. This checks that
    // the alternative spellings of different keys do not interfere with each other.
    std::string text = "{";
    WindowConfig expected;
    for (const auto& c : all_keys()) {
        const std::string form = has_second_form(c.key) ? hyphenated(c.key) : std::string(c.key);
        // Only the first member follows the opening brace directly, and that is exactly when text
        // is still one character long.
        text += (text.size() > 1 ? ", \"" : "\"") + form + "\": " + c.value;
        c.change(expected);
    }
    // The quoted hyphenated spelling is 30 characters long (28 letters and hyphens plus two
    // quotes). So this swaps exactly that spelling for the underscore one, and the combined
    // definition covers that form too.
    text.replace(text.find("\"disable-input-accessory-view\""), 30, "\"disable_input_accessory_view\"");
    text += "}";
    EXPECT_EQ(parsed_or_fail(text), expected);
}

// name becomes the test-case name through CaseName, and text is the whole input handed to the
// reader.
struct Refusal {
    const char* name;
    const char* text;
    std::vector<std::string> fragments;  // each must appear in the error
};

// Failure output shows the input text instead of the whole case.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.text; }

class RefusedDefinition : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedDefinition, FailsWithAnErrorSayingWhy) {
    const auto parsed = parse_window_config(GetParam().text);
    ASSERT_FALSE(parsed.ok()) << GetParam().text;
    // Each fragment is searched for separately. So one case can require the key as written, the
    // expected type and a description of what was given, in any order in the message.
    for (const auto& fragment : GetParam().fragments)
        EXPECT_NE(parsed.error().find(fragment), std::string::npos)
            << "missing \"" << fragment << "\" in: " << parsed.error();
}

// Cases are named after their name field through CaseName from the shared helpers. The unknown-key
// message must list accepted spellings, including hyphenated and underscore ones. A negative
// margin's message must contain 4294967295, the largest unsigned 32-bit value, which
// OverflowTakesAFlagOrAMargin accepts. null is refused for label because label is not optional,
// unlike the keys in NullMakesEveryOptionalSettingAbsent.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDefinition,
    testing::Values(
        // Not a JSON object.
        Refusal{"EmptyText", "", {"not valid JSON"}}, Refusal{"Unclosed", R"({"width": 1)", {"not valid JSON"}},
        Refusal{"TrailingComma", R"({"width": 1,})", {"not valid JSON"}},
        Refusal{"Comment", R"({/* c */ "width": 1})", {"not valid JSON"}},
        Refusal{"TwoValues", "{} {}", {"not valid JSON"}},
        Refusal{"NumberBeyondDouble", R"({"width": 1e400})", {"not valid JSON", "1e400"}},
        Refusal{"InvalidUtf8", "{\"title\": \"\xFF\"}", {"not valid JSON"}},
        Refusal{"Array", R"([{"width": 1}])", {"expected a JSON object", "an array"}},
        Refusal{"Number", "5", {"expected a JSON object", "number 5"}},
        Refusal{"Null", "null", {"expected a JSON object", "null"}},
        Refusal{"Text", R"("main")", {"expected a JSON object", "string \"main\""}},
        // A key given twice in the same form, at the top and inside a value.
        Refusal{"SameKeyTwice", R"({"width": 1, "height": 2, "width": 1})", {"`width` is given twice"}},
        Refusal{"SameHyphenatedKeyTwice", R"({"min-width": 1, "min-width": 2})", {"`min-width` is given twice"}},
        Refusal{"SameFieldTwiceInAValue",
                R"({"preventOverflow": {"width": 1, "height": 2, "width": 3}})",
                {"`width` is given twice in `preventOverflow`"}},
        Refusal{"SameFieldTwiceInAListItem",
                R"({"windowEffects": {"effects": [{"a": 1, "a": 2}]}})",
                {"`a` is given twice in `windowEffects.effects[]`"}},
        // Keys that are not in the table.
        Refusal{"UnknownKey",
                R"({"colour": "red"})",
                {"unknown key `colour`", "`minWidth`", "`min-width`", "`disable_input_accessory_view`",
                 "`generalAutofillEnabled`"}},
        Refusal{"ClassnameHasNoSecondForm", R"({"window-classname": "x"})", {"unknown key `window-classname`"}},
        Refusal{"KeysAreCaseSensitive", R"({"Width": 1})", {"unknown key `Width`"}},
        Refusal{"NoUnderscoreFormForOtherKeys", R"({"min_width": 1})", {"unknown key `min_width`"}},
        Refusal{"LowerCaseRunTogether", R"({"minwidth": 1})", {"unknown key `minwidth`"}},
        Refusal{"EmptyKey", R"({"": 1})", {"unknown key ``"}},
        // Values of the wrong type or form, named by the key as written.
        Refusal{"TextForWidth", R"({"width": "wide"})", {"`width`", "expected a number", "string \"wide\""}},
        Refusal{"NullForWidth", R"({"width": null})", {"`width`", "expected a number", "null"}},
        Refusal{"NumberForTitle", R"({"title": 5})", {"`title`", "expected a string", "number 5"}},
        Refusal{"NumberForFlag", R"({"resizable": 1})", {"`resizable`", "expected a boolean"}},
        Refusal{"TextForFlag", R"({"always-on-top": "true"})", {"`always-on-top`", "expected a boolean"}},
        Refusal{"NullForFlag", R"({"label": null})", {"`label`", "expected a string"}},
        Refusal{"TextForLimit", R"({"min-height": "600"})", {"`min-height`", "expected a number"}},
        Refusal{"TextForOptionalFlag", R"({"devtools": "yes"})", {"`devtools`", "expected a boolean"}},
        Refusal{"NumberForTheme", R"({"theme": 1})", {"`theme`", "expected a string"}},
        Refusal{"FlagForTitleBarStyle", R"({"titleBarStyle": true})", {"`titleBarStyle`", "expected a string"}},
        Refusal{"ScrollBarStyleIsCaseSensitive",
                R"({"scrollBarStyle": "Default"})",
                {"`scrollBarStyle`", "\"default\" or \"fluentOverlay\""}},
        Refusal{"ScrollBarStyleHyphenated", R"({"scroll-bar-style": "fluent-overlay"})", {"`scroll-bar-style`"}},
        Refusal{"UnknownThrottling",
                R"({"backgroundThrottling": "off"})",
                {"`backgroundThrottling`", "\"disabled\", \"suspend\" or \"throttle\""}},
        Refusal{"ColourChannelTooLarge", R"({"backgroundColor": [256, 0, 0]})", {"`backgroundColor`", "colour"}},
        Refusal{"ColourChannelNegative", R"({"backgroundColor": [-1, 0, 0]})", {"`backgroundColor`"}},
        Refusal{"ColourChannelFraction", R"({"backgroundColor": [1.5, 0, 0]})", {"`backgroundColor`"}},
        Refusal{"ColourTwoChannels", R"({"backgroundColor": [1, 2]})", {"`backgroundColor`"}},
        Refusal{"ColourFiveChannels", R"({"backgroundColor": [1, 2, 3, 4, 5]})", {"`backgroundColor`"}},
        Refusal{"ColourShortHex", R"({"backgroundColor": "#abc"})", {"`backgroundColor`"}},
        Refusal{"ColourBadHexDigit", R"({"backgroundColor": "#gg0000"})", {"`backgroundColor`"}},
        Refusal{"ColourWithoutHash", R"({"backgroundColor": "102030"})", {"`backgroundColor`"}},
        Refusal{"IdentifierOf15Bytes",
                R"({"dataStoreIdentifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
                {"`dataStoreIdentifier`", "16 integers"}},
        Refusal{"IdentifierOf17Bytes",
                R"({"dataStoreIdentifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
                {"`dataStoreIdentifier`"}},
        Refusal{"IdentifierByteTooLarge",
                R"({"data-store-identifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]})",
                {"`data-store-identifier`"}},
        Refusal{"MarginNegative",
                R"({"preventOverflow": {"width": -1, "height": 0}})",
                {"`preventOverflow`", "field `width`", "4294967295"}},
        Refusal{"MarginTooLarge",
                R"({"preventOverflow": {"width": 0, "height": 4294967296}})",
                {"`preventOverflow`", "field `height`"}},
        Refusal{"MarginMissingHeight",
                R"({"preventOverflow": {"width": 1}})",
                {"`preventOverflow`", "missing field `height`"}},
        Refusal{
            "OverflowAsText", R"({"preventOverflow": "yes"})", {"`preventOverflow`", "expected a boolean or a margin"}},
        Refusal{"PositionMissingY",
                R"({"trafficLightPosition": {"x": 1}})",
                {"`trafficLightPosition`", "missing field `y`"}},
        Refusal{"PositionExtraField",
                R"({"trafficLightPosition": {"x": 1, "y": 2, "z": 3}})",
                {"`trafficLightPosition`", "unknown field `z`"}},
        Refusal{"PositionTextCoordinate",
                R"({"trafficLightPosition": {"x": "1", "y": 2}})",
                {"`trafficLightPosition`", "field `x`", "expected a number"}},
        Refusal{"EffectsMissingList",
                R"({"windowEffects": {"state": "active"}})",
                {"`windowEffects`", "missing field `effects`"}},
        Refusal{
            "EffectsListOfNumbers", R"({"windowEffects": {"effects": [1]}})", {"`windowEffects`", "field `effects`"}},
        Refusal{"EffectsBadColour",
                R"({"windowEffects": {"effects": [], "color": "red"}})",
                {"`windowEffects`", "field `color`", "colour"}},
        Refusal{"EmptyUrl", R"({"url": ""})", {"`url`", "empty"}},
        Refusal{"UrlWithOnlyAScheme", R"({"url": "https:"})", {"`url`", "nothing after its scheme"}},
        Refusal{"NumberForUrl", R"({"url": 5})", {"`url`", "expected a string"}},
        Refusal{"ProxyWithoutScheme", R"({"proxyUrl": "127.0.0.1:8080"})", {"`proxyUrl`", "absolute address"}},
        Refusal{"ProxyAsAppPath", R"({"proxy-url": "proxy.pac"})", {"`proxy-url`", "absolute address"}}),
    CaseName{});

// Nests 100000 arrays under windowEffects. The parse must end in a refusal attributed to that key;
// running out of stack or memory would crash the test binary instead of failing this test.
TEST(WindowDefinition, DeepNestingIsRefusedWithoutExhaustingMemoryOrStack) {
    constexpr std::size_t depth = 100000;
    const std::string text = "{\"windowEffects\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    const auto parsed = parse_window_config(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("`windowEffects`"), std::string::npos) << parsed.error();
}

// Spaces, newlines and tabs around the object are allowed and change nothing.
TEST(WindowDefinition, EmptyObjectIsTheDefaultDefinition) {
    EXPECT_EQ(parsed_or_fail("{}"), WindowConfig{});
    EXPECT_EQ(parsed_or_fail(" \n\t{ }\n"), WindowConfig{});
}

// Every optional key accepts null and leaves its field absent, hyphenated spellings included, so
// the result equals the default record.
TEST(WindowDefinition, NullMakesEveryOptionalSettingAbsent) {
    const char* text = R"({"x": null, "y": null, "minWidth": null, "min-height": null, "maxWidth": null,
        "max-height": null, "userAgent": null, "preventOverflow": null, "windowClassname": null, "theme": null,
        "trafficLightPosition": null, "tabbingIdentifier": null, "additionalBrowserArgs": null,
        "windowEffects": null, "parent": null, "proxyUrl": null, "devtools": null, "backgroundColor": null,
        "backgroundThrottling": null, "dataDirectory": null, "dataStoreIdentifier": null, "activityName": null,
        "createdByActivityName": null, "requestedBySceneIdentifier": null})";
    EXPECT_EQ(parsed_or_fail(text), WindowConfig{});
}

TEST(WindowDefinition, NumbersAcceptIntegersAndFloatingPoint) {
    struct Case {
        const char* value;
        double expected;
    };
    // Each value goes into a required field (width) and into two optional ones, one reached
    // through a hyphenated key. The last literal is 2^64-1, which no double holds exactly; both
    // sides round to the same nearest double, so exact equality still holds.
    for (const auto& [value, expected] :
         {Case{"1024", 1024.0}, Case{"1024.75", 1024.75}, Case{"-5", -5.0}, Case{"0", 0.0}, Case{"1e3", 1000.0},
          Case{"2.5E-1", 0.25}, Case{"18446744073709551615", 18446744073709551615.0}}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(parsed_or_fail(object_with("width", value)).width, expected);
        EXPECT_EQ(parsed_or_fail(object_with("max-width", value)).max_width, expected);
        EXPECT_EQ(parsed_or_fail(object_with("x", value)).x, expected);
    }
}

// has_position needs both edges. A lone x or y is kept in its own field but gives no position.
TEST(WindowDefinition, OnlyOneEdgeGivenKeepsItButIsNoPosition) {
    const auto only_x = parsed_or_fail(R"({"x": 100})");
    EXPECT_EQ(only_x.x, 100.0);
    EXPECT_FALSE(only_x.y.has_value());
    EXPECT_FALSE(only_x.has_position());

    const auto only_y = parsed_or_fail(R"({"y": 0})");
    EXPECT_EQ(only_y.y, 0.0);
    EXPECT_FALSE(only_y.has_position());

    // Zero is a real edge, not a missing one.
    EXPECT_TRUE(parsed_or_fail(R"({"x": 0, "y": 0})").has_position());
}

TEST(WindowDefinition, ThemeIgnoresLetterCaseAndAnyOtherTextIsLight) {
    struct Case {
        const char* text;
        Theme expected;
    };
    // Only a whole-text, case-insensitive match with "dark" gives dark. No trimming is done, so "
    // dark" and "darker" fall back to light, as do the empty string and "system".
    for (const auto& [text, expected] :
         {Case{"dark", Theme::dark}, Case{"DARK", Theme::dark}, Case{"Dark", Theme::dark}, Case{"dArK", Theme::dark},
          // The Kelvin sign lower-cases to "k".
          Case{"DAR\xE2\x84\xAA", Theme::dark}, Case{"light", Theme::light}, Case{"LIGHT", Theme::light},
          Case{"", Theme::light}, Case{"darker", Theme::light}, Case{" dark", Theme::light},
          Case{"system", Theme::light}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parsed_or_fail(object_with("theme", "\"" + std::string(text) + "\"")).theme, expected);
    }
}

TEST(WindowDefinition, TitleBarStyleIgnoresLetterCaseAndAnyOtherTextIsVisible) {
    struct Case {
        const char* text;
        TitleBarStyle expected;
    };
    // Title-bar style follows the same rule: a whole-text, case-insensitive match with overlay or
    // transparent selects it, and anything else, "hidden" and the empty string included, gives
    // visible.
    for (const auto& [text, expected] :
         {Case{"overlay", TitleBarStyle::overlay}, Case{"OVERLAY", TitleBarStyle::overlay},
          Case{"Overlay", TitleBarStyle::overlay}, Case{"transparent", TitleBarStyle::transparent},
          Case{"TransParent", TitleBarStyle::transparent}, Case{"visible", TitleBarStyle::visible},
          Case{"Visible", TitleBarStyle::visible}, Case{"", TitleBarStyle::visible},
          Case{"overlays", TitleBarStyle::visible}, Case{"hidden", TitleBarStyle::visible}}) {
        SCOPED_TRACE(text);
        const auto config = parsed_or_fail(object_with("title-bar-style", "\"" + std::string(text) + "\""));
        EXPECT_EQ(config.title_bar_style, expected);
    }
}

TEST(WindowDefinition, ScrollBarStyleAndThrottlingTakeTheirNamedValues) {
    // Unlike theme, these take exact spellings only. Other text is refused, as the
    // ScrollBarStyleIsCaseSensitive and UnknownThrottling refusals show.
    EXPECT_EQ(parsed_or_fail(R"({"scrollBarStyle": "default"})").scroll_bar_style, ScrollBarStyle::default_style);
    EXPECT_EQ(parsed_or_fail(R"({"scrollBarStyle": "fluentOverlay"})").scroll_bar_style,
              ScrollBarStyle::fluent_overlay);
    EXPECT_EQ(parsed_or_fail(R"({"backgroundThrottling": "disabled"})").background_throttling,
              BackgroundThrottling::disabled);
    EXPECT_EQ(parsed_or_fail(R"({"backgroundThrottling": "suspend"})").background_throttling,
              BackgroundThrottling::suspend);
    EXPECT_EQ(parsed_or_fail(R"({"background-throttling": "throttle"})").background_throttling,
              BackgroundThrottling::throttle);
}

TEST(WindowDefinition, ColourForms) {
    struct Case {
        const char* value;
        Color expected;
    };
    // A three-channel array gets alpha 255, and a four-channel array gives alpha itself. Hex takes
    // six or eight digits in either letter case; for example, "#FFfe0d80" gives 255, 254 and 13
    // with alpha 0x80 = 128.
    for (const auto& [value, expected] :
         {Case{"[1, 2, 3]", Color{1, 2, 3, 255}}, Case{"[0, 0, 0, 0]", Color{0, 0, 0, 0}},
          Case{"[255, 128, 7, 9]", Color{255, 128, 7, 9}}, Case{R"("#0a0B0c")", Color{10, 11, 12, 255}},
          Case{R"("#FFfe0d80")", Color{255, 254, 13, 128}}}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(parsed_or_fail(object_with("backgroundColor", value)).background_color, expected);
    }
}

TEST(WindowDefinition, OverflowTakesAFlagOrAMargin) {
    EXPECT_EQ(parsed_or_fail(R"({"preventOverflow": true})").prevent_overflow, PreventOverflow{true});
    EXPECT_EQ(parsed_or_fail(R"({"prevent-overflow": false})").prevent_overflow, PreventOverflow{false});
    // A margin may list its fields in either order. 4294967295 is the top value accepted, and one
    // more is refused in MarginTooLarge.
    EXPECT_EQ(parsed_or_fail(R"({"preventOverflow": {"height": 4294967295, "width": 0}})").prevent_overflow,
              (PreventOverflow{OverflowMargin{0, 4294967295u}}));
}

TEST(WindowDefinition, UrlWithASchemeIsExternalAndAnythingElseAnAppPath) {
    struct Case {
        const char* text;
        ContentAddress::Kind kind;
    };
    using K = ContentAddress::Kind;
    for (const auto& [text, kind] :
         {Case{"https://example.com/", K::external}, Case{"about:blank", K::external},
          Case{"custom+scheme.v-1:x", K::external}, Case{"index.html", K::app_path}, Case{"/index.html", K::app_path},
          Case{"pages/a.html?at=10:30", K::app_path}, Case{"1http://x", K::app_path}, Case{":x", K::app_path}}) {
        SCOPED_TRACE(text);
        const auto config = parsed_or_fail(object_with("url", "\"" + std::string(text) + "\""));
        EXPECT_EQ(config.url.kind(), kind);
        EXPECT_EQ(config.url.text(), text);
    }
}

TEST(WindowDefinition, DefaultsAreTheTablesDefaults) {
    // Checks the default-constructed record directly, not through the reader: 800 by 600, label
    // main, index.html as an app path, and every optional field absent. The title only has to be
    // non-empty.
    const WindowConfig config;
    EXPECT_EQ(config.label, "main");
    EXPECT_EQ(config.url.kind(), ContentAddress::Kind::app_path);
    EXPECT_EQ(config.url.text(), "index.html");
    EXPECT_EQ(config.width, 800.0);
    EXPECT_EQ(config.height, 600.0);
    EXPECT_FALSE(config.title.empty());
    for (bool flag : {config.create, config.drag_drop_enabled, config.resizable, config.maximizable, config.minimizable,
                      config.closable, config.focus, config.focusable, config.visible, config.decorations,
                      config.shadow, config.allow_link_preview, config.general_autofill_enabled})
        EXPECT_TRUE(flag);
    for (bool flag : {config.center, config.fullscreen, config.transparent, config.maximized, config.always_on_bottom,
                      config.always_on_top, config.visible_on_all_workspaces, config.content_protected,
                      config.skip_taskbar, config.hidden_title, config.accept_first_mouse, config.incognito,
                      config.zoom_hotkeys_enabled, config.browser_extensions_enabled, config.use_https_scheme,
                      config.javascript_disabled, config.disable_input_accessory_view})
        EXPECT_FALSE(flag);
    EXPECT_EQ(config.title_bar_style, TitleBarStyle::visible);
    EXPECT_EQ(config.scroll_bar_style, ScrollBarStyle::default_style);
    for (bool present :
         {config.x.has_value(), config.y.has_value(), config.min_width.has_value(), config.min_height.has_value(),
          config.max_width.has_value(), config.max_height.has_value(), config.prevent_overflow.has_value(),
          config.theme.has_value(), config.devtools.has_value(), config.background_color.has_value(),
          config.background_throttling.has_value(), config.traffic_light_position.has_value(),
          config.window_effects.has_value(), config.data_store_identifier.has_value(), config.user_agent.has_value(),
          config.proxy_url.has_value(), config.parent.has_value()})
        EXPECT_FALSE(present);
}

}  // namespace
}  // namespace manifest
