// The event family and the application family's listeners, over a bus whose
// deliveries are recorded: what pages can listen for and emit, which pages
// an event reaches, and how arguments are refused.

#include "manifest/app_manifest.hpp"
#include "shell/families/app_family.hpp"
#include "shell/families/bundle_type.hpp"
#include "shell/families/event_family.hpp"
#include "shell/window_json.hpp"
#include "tests/unit/support/family_call.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using bridge::Json;
using test_support::call;
using test_support::error_of;
using test_support::value_of;

// Defaulted equality lets a whole list of deliveries be compared in one expectation.
struct Delivered {
    std::string webview;
    std::uint32_t handler;
    Json message;
    bool operator==(const Delivered&) const = default;
};

class EventFamily : public testing::Test {
protected:
    // Parses like the bus test's sink: the handler lies between ")(" and ", ", and the message
    // runs from after ", " to before the final ");".
    EventBus bus{[this](std::string_view webview, std::string script) {
        const auto at = script.rfind(")(");
        const auto comma = script.find(", ", at);
        delivered.push_back({std::string(webview),
                             static_cast<std::uint32_t>(std::stoul(script.substr(at + 2, comma - at - 2))),
                             Json::parse(script.substr(comma + 2, script.size() - comma - 4))});
    }};
    std::vector<Delivered> delivered;
    // Declared after bus because members are initialised in declaration order and the family is
    // built over the bus.
    std::unique_ptr<bridge::CommandFamily> family = make_event_family(bus);

    // Calls listen with page in both places of the caller, and returns the listener id the command
    // answers with.
    std::uint32_t listen(const std::string& page, Json args) {
        return value_of(call(*family, "listen", std::move(args), {page, page})).get<std::uint32_t>();
    }
};

TEST_F(EventFamily, AnEmittedEventReachesTheListenersOfOtherPages) {
    const auto any = listen("main", {{"event", "chat"}, {"handler", 7}});
    const auto own =
        listen("other", {{"event", "chat"}, {"target", {{"kind", "window"}, {"label", "other"}}}, {"handler", 8}});
    listen("other", {{"event", "else"}, {"handler", 9}});

    // Listeners 7 (target any) and 8 (window other) both get the chat emit; 9 listens for another
    // event. emit answers null.
    EXPECT_EQ(value_of(call(*family, "emit", {{"event", "chat"}, {"payload", {1, 2}}})), nullptr);
    EXPECT_EQ(delivered, (std::vector<Delivered>{
                             {"main", 7, {{"event", "chat"}, {"id", any}, {"payload", {1, 2}}}},
                             {"other", 8, {{"event", "chat"}, {"id", own}, {"payload", {1, 2}}}},
                         }));

    // emit_to one window: its listener, and the page listening on everything.
    delivered.clear();
    // A plain string target means any_label "other", so 7 (any) is reached first and then 8. With
    // no payload given, the message carries null.
    EXPECT_EQ(value_of(call(*family, "emit_to", {{"target", "other"}, {"event", "chat"}})), nullptr);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], (Delivered{"other", 8, {{"event", "chat"}, {"id", own}, {"payload", nullptr}}}));

    delivered.clear();
    // A webview target misses 8, whose target is a window, leaving only listener 7 on any.
    call(*family, "emit_to", {{"target", {{"kind", "webview"}, {"label", "other"}}}, {"event", "chat"}});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].handler, 7u);
}

// unlisten answers null even when the id is already gone, so a second call is not an error.
// Afterwards emit delivers nothing.
TEST_F(EventFamily, UnlistenStopsDeliveryAndIsHarmlessTwice) {
    const auto id = listen("main", {{"event", "chat"}, {"handler", 7}});
    EXPECT_EQ(value_of(call(*family, "unlisten", {{"event", "chat"}, {"eventId", id}})), nullptr);
    EXPECT_EQ(value_of(call(*family, "unlisten", {{"event", "chat"}, {"eventId", id}})), nullptr);
    call(*family, "emit", {{"event", "chat"}});
    EXPECT_TRUE(delivered.empty());
}

// Both emit and emit_to refuse names in the shell's prefixes, with the same text.
TEST_F(EventFamily, PagesCannotSpeakForWindowsOrTheApplication) {
    for (const char* name : {"window:resized", "app:window-destroyed"}) {
        EXPECT_EQ(error_of(call(*family, "emit", {{"event", name}})),
                  "the event `" + std::string(name) + "` is the shell's own: pages cannot emit it");
        EXPECT_EQ(error_of(call(*family, "emit_to", {{"target", "main"}, {"event", name}})),
                  "the event `" + std::string(name) + "` is the shell's own: pages cannot emit it");
    }
    // Listening for them is what they are for.
    EXPECT_GT(listen("main", {{"event", "window:resized"}, {"handler", 1}}), 0u);
}

// publish_window_event delivers the shell's window events through the same bus, so pages receive
// them through listeners made with the event family.
TEST_F(EventFamily, TheShellsWindowEventsReachTheWindowsListeners) {
    listen("main", {{"event", "window:resized"}, {"target", {{"kind", "window"}, {"label", "main"}}}, {"handler", 1}});
    listen("main", {{"event", "window:resized"}, {"target", {{"kind", "window"}, {"label", "other"}}}, {"handler", 2}});
    const auto app_id = listen("other", {{"event", "app:window-destroyed"}, {"handler", 3}});
    listen("other",
           {{"event", "window:destroyed"}, {"target", {{"kind", "window"}, {"label", "other"}}}, {"handler", 4}});
    const auto own_id = listen(
        "main", {{"event", "window:destroyed"}, {"target", {{"kind", "window"}, {"label", "main"}}}, {"handler", 5}});

    // Resized for main reaches only 1, whose target is window main; 2 targets window other. The
    // payload is the label plus width and height.
    publish_window_event(bus, WindowEvent{"main", WindowEvent::Resized{{1000, 700}}});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].handler, 1u);
    EXPECT_EQ(delivered[0].message["payload"], (Json{{"label", "main"}, {"width", 1000}, {"height", 700}}));

    delivered.clear();
    // Destroyed for main reaches 5 (window main) but not 4 (window other). It then sends
    // app:window-destroyed, which reaches 3 on page other, whose target is any.
    publish_window_event(bus, WindowEvent{"main", WindowEvent::Destroyed{}});
    // The window's own event to its listeners, then the application's to everyone's.
    EXPECT_EQ(delivered,
              (std::vector<Delivered>{
                  {"main", 5, {{"event", "window:destroyed"}, {"id", own_id}, {"payload", {{"label", "main"}}}}},
                  {"other", 3, {{"event", "app:window-destroyed"}, {"id", app_id}, {"payload", {{"label", "main"}}}}},
              }));
}

// One refused call: the command name, its arguments as JSON text, and the whole expected error.
struct ArgumentCase {
    const char* command;
    const char* args;
    const char* error;
};

// Argument errors read "invalid args `key` for command `name`: reason". A malformed event name is
// reported in check_event_name's own text, without that prefix. A handler above the 32-bit range
// and a negative handler get different reasons.
TEST_F(EventFamily, ArgumentsAreRefusedWithTheSharedWording) {
    const std::vector<ArgumentCase> cases = {
        {"listen", R"({"handler": 1})",
         "invalid args `event` for command `listen`: command listen missing required key event"},
        {"listen", R"({"event": "a"})",
         "invalid args `handler` for command `listen`: command listen missing required key handler"},
        {"listen", R"({"event": "a", "handler": 4294967296})",
         "invalid args `handler` for command `listen`: invalid value: integer `4294967296`, expected u32"},
        {"listen", R"({"event": "a", "handler": -1})",
         "invalid args `handler` for command `listen`: invalid value: integer `-1`, expected u64"},
        {"listen", R"({"event": "a", "handler": "1"})",
         "invalid args `handler` for command `listen`: invalid type: string \"1\", expected u64"},
        {"listen", R"({"event": "a b", "handler": 1})",
         "invalid event name `a b`: it must be non-empty and hold only ASCII letters, digits, `-`, `/`, `:` and `_`"},
        {"listen", R"({"event": "a", "handler": 1, "target": {"kind": "window"}})",
         "invalid args `target` for command `listen`: a target of kind `window` needs `label` as a string"},
        {"unlisten", R"({"event": "a"})",
         "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
        {"emit", R"({})", "invalid args `event` for command `emit`: command emit missing required key event"},
        {"emit", R"({"event": 5})",
         "invalid args `event` for command `emit`: invalid type: integer `5`, expected a string"},
        {"emit_to", R"({"event": "a"})",
         "invalid args `target` for command `emit_to`: command emit_to missing required key target"},
        {"emit_to", R"({"event": "a", "target": null})",
         "invalid args `target` for command `emit_to`: invalid type: null, expected a label or an object with `kind` "
         "and `label`"},
        {"emit_to", R"({"event": "", "target": "main"})",
         "invalid event name ``: it must be non-empty and hold only ASCII letters, digits, `-`, `/`, `:` and `_`"},
    };
    // SCOPED_TRACE labels any failure with the row's command and arguments.
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        EXPECT_EQ(error_of(call(*family, c.command, Json::parse(c.args))), c.error);
    }
    EXPECT_EQ(bus.listener_count("main"), 0u);  // a refusal changes nothing
}

// Inherits the recording bus, so the application family's listeners are delivered through the same
// sink. manifest and identity are declared before app, so they are built first. No bundle type is
// given.
class AppListeners : public EventFamily {
protected:
    manifest::AppManifest manifest = *manifest::build_app_manifest();
    manifest::PackageIdentity identity = *manifest::build_package_identity("1.0.0");
    std::unique_ptr<bridge::CommandFamily> app = make_app_family(manifest, identity, bus, std::nullopt);
};

TEST_F(AppListeners, ARegisteredListenerGetsTheApplicationsEvents) {
    // register_listener answers the listener id. Destroyed for window other then reaches main's
    // listener with that window's label. There is no window:destroyed delivery, since no one
    // listens for it.
    const auto id = value_of(call(*app, "register_listener", {{"event", "app:window-destroyed"}, {"handler", 41}},
                                  {"main", "main"}))
                        .get<std::uint32_t>();
    publish_window_event(bus, WindowEvent{"other", WindowEvent::Destroyed{}});
    EXPECT_EQ(delivered,
              (std::vector<Delivered>{
                  {"main", 41, {{"event", "app:window-destroyed"}, {"id", id}, {"payload", {{"label", "other"}}}}}}));

    delivered.clear();
    // remove_listener answers null and, like unlisten, stops further deliveries.
    EXPECT_EQ(value_of(call(*app, "remove_listener", {{"event", "app:window-destroyed"}, {"eventId", id}})), nullptr);
    publish_window_event(bus, WindowEvent{"other", WindowEvent::Destroyed{}});
    EXPECT_TRUE(delivered.empty());
}

// Only app:window-destroyed is accepted, so other names under the app prefix are refused too. A
// missing handler gets the shared argument wording, and no listener is left on the bus.
TEST_F(AppListeners, OnlyApplicationEventsCanBeRegistered) {
    for (const char* name : {"window:resized", "chat", "app:window-created"}) {
        EXPECT_EQ(error_of(call(*app, "register_listener", {{"event", name}, {"handler", 1}})),
                  "unknown application event `" + std::string(name) + "`, expected one of: app:window-destroyed");
    }
    EXPECT_EQ(error_of(call(*app, "register_listener", {{"event", "app:window-destroyed"}})),
              "invalid args `handler` for command `register_listener`: command register_listener missing required key "
              "handler");
    EXPECT_EQ(bus.listener_count("main"), 0u);
}

// The last argument of make_app_family is what bundle_type answers: null when empty, the given
// string otherwise.
TEST_F(AppListeners, BundleTypeIsNullForAPlainBuild) {
    EXPECT_EQ(value_of(call(*app, "bundle_type")), nullptr);
    auto bundled = make_app_family(manifest, identity, bus, "app");
    EXPECT_EQ(value_of(call(*bundled, "bundle_type")), "app");
}

// The answer is "app" only for a file directly inside Contents/MacOS of a directory whose name
// ends in .app and has something before that suffix. Spaces in that name are allowed. Resources, a
// nested folder, a missing file name, a bare ".app" and an empty path all give nothing.
TEST(BundleType, IsAppOnlyForAnExecutableInsideABundle) {
    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"/Applications/Orvane.app/Contents/MacOS/orvane_desktop", "app"},
             {"/Users/u/Build/My App.app/Contents/MacOS/x", "app"},
             {"/work/build/startup/orvane_desktop", std::nullopt},
             {"/Applications/Orvane.app/Contents/Resources/tool", std::nullopt},
             {"/Applications/Orvane.app/Contents/MacOS/", std::nullopt},
             {"/Applications/Orvane.app/Contents/MacOS/Helpers/x", std::nullopt},
             {"/.app/Contents/MacOS/x", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(bundle_type_of_executable(c.path), c.expected) << c.path;
    }
    // This test program is a plain build.
    EXPECT_EQ(bundle_type_of_this_program(), std::nullopt);
}

// window_event_message turns each kind of window event into an event name and payload, and every
// payload carries the window's label. Sizes and positions are flattened into width/height or x/y,
// and the scale factor key is scaleFactor.
TEST(WindowEventMessage, NamesEveryKindAndCarriesTheLabel) {
    struct Case {
        WindowEvent::What what;
        const char* name;
        Json payload;
    };
    const std::vector<Case> cases = {
        {WindowEvent::Resized{{800, 600}}, "window:resized", {{"label", "w"}, {"width", 800}, {"height", 600}}},
        {WindowEvent::Moved{{-3, 9}}, "window:moved", {{"label", "w"}, {"x", -3}, {"y", 9}}},
        {WindowEvent::FocusChanged{false}, "window:focus-changed", {{"label", "w"}, {"focused", false}}},
        {WindowEvent::CloseRequested{}, "window:close-requested", {{"label", "w"}}},
        {WindowEvent::ThemeChanged{manifest::Theme::dark}, "window:theme-changed", {{"label", "w"}, {"theme", "dark"}}},
        {WindowEvent::ScaleChanged{2.0, {2560, 1600}},
         "window:scale-changed",
         {{"label", "w"}, {"scaleFactor", 2.0}, {"width", 2560}, {"height", 1600}}},
        {WindowEvent::Destroyed{}, "window:destroyed", {{"label", "w"}}},
        // Paths keep their order and their bytes; no path is an empty list, not an absent key.
        {WindowEvent::DragEntered{{"/home/u/a b.txt", "/tmp/\u00e9"}, {10, -2}},
         "window:drag-enter",
         {{"label", "w"}, {"paths", {"/home/u/a b.txt", "/tmp/\u00e9"}}, {"x", 10}, {"y", -2}}},
        {WindowEvent::DragEntered{{}, {0, 0}},
         "window:drag-enter",
         {{"label", "w"}, {"paths", Json::array()}, {"x", 0}, {"y", 0}}},
        {WindowEvent::DragMoved{{640, 400}}, "window:drag-over", {{"label", "w"}, {"x", 640}, {"y", 400}}},
        {WindowEvent::DragDropped{{"/x"}, {1, 2}},
         "window:drag-drop",
         {{"label", "w"}, {"paths", {"/x"}}, {"x", 1}, {"y", 2}}},
        {WindowEvent::DragLeft{}, "window:drag-leave", {{"label", "w"}}},
    };
    for (const Case& c : cases) {
        // Each case is wrapped with the label "w", which every expected payload repeats.
        const EventMessage message = window_event_message(WindowEvent{"w", c.what});
        EXPECT_EQ(message.name, c.name);
        EXPECT_EQ(message.payload, c.payload) << c.name;
    }
}

}  // namespace
}  // namespace shell
