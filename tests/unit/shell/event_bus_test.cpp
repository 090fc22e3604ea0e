// The event bus: which listeners an event reaches, what a page receives, and
// how listeners go with their page.

#include "shell/event_bus.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace shell {
namespace {

using Json = bridge::Json;

// One row of the reaching table: an event sent to sent_to, a listener registered with
// listening_on, and whether that listener gets the event.
struct TargetCase {
    const char* name;
    EventTarget sent_to;
    EventTarget listening_on;
    bool reached;
};

// Parameterised so each row runs as its own test, named by its name field through the generator
// lambda given at instantiation.
class Reaches : public testing::TestWithParam<TargetCase> {};

TEST_P(Reaches, FollowsKindAndLabel) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(reaches(c.sent_to, c.listening_on), c.reached);
}

// The rows pin down the rule reaches keeps. A target of any on either side matches everything.
// Otherwise the kinds must agree: window and webview stay distinct even for one label. Labels
// compare case-sensitively, so "main" misses "Main". any_label matches a window or a webview of
// exactly that label, from either side.
INSTANTIATE_TEST_SUITE_P(
    Targets, Reaches,
    testing::Values(
        TargetCase{"any_to_window_listener", EventTarget::any(), EventTarget::window("main"), true},
        TargetCase{"window_to_any_listener", EventTarget::window("main"), EventTarget::any(), true},
        TargetCase{"same_window", EventTarget::window("main"), EventTarget::window("main"), true},
        TargetCase{"other_window", EventTarget::window("main"), EventTarget::window("other"), false},
        TargetCase{"label_case_matters", EventTarget::window("main"), EventTarget::window("Main"), false},
        TargetCase{"window_is_not_webview", EventTarget::window("main"), EventTarget::webview("main"), false},
        TargetCase{"webview_is_not_window", EventTarget::webview("main"), EventTarget::window("main"), false},
        TargetCase{"same_webview", EventTarget::webview("side"), EventTarget::webview("side"), true},
        TargetCase{"any_label_to_window", EventTarget::any_label("main"), EventTarget::window("main"), true},
        TargetCase{"any_label_to_webview", EventTarget::any_label("main"), EventTarget::webview("main"), true},
        TargetCase{"any_label_other_label", EventTarget::any_label("main"), EventTarget::webview("other"), false},
        TargetCase{"window_to_any_label_listener", EventTarget::window("main"), EventTarget::any_label("main"), true},
        TargetCase{"webview_to_other_any_label", EventTarget::webview("a"), EventTarget::any_label("b"), false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// For accepted forms, expected holds the parsed target and error is unused, so those rows give "".
// For refused forms, expected is empty and error must equal the whole message.
struct ReadTargetCase {
    const char* name;
    const char* json;
    std::optional<EventTarget> expected;
    const char* error;  // the exact reason when refused
};

class ReadTarget : public testing::TestWithParam<ReadTargetCase> {};

// The JSON text is parsed before reading, so each row's json must be valid JSON. read_event_target
// then yields either the target or the refusal reason as error().
TEST_P(ReadTarget, AcceptsTheDocumentedForms) {
    const ReadTargetCase& c = GetParam();
    auto target = read_event_target(Json::parse(c.json));
    if (c.expected) {
        // The streamed target.error() is only evaluated when the assertion fails, so it shows why
        // an accepted form was refused.
        ASSERT_TRUE(target) << target.error();
        EXPECT_EQ(*target, *c.expected);
    } else {
        ASSERT_FALSE(target);
        EXPECT_EQ(target.error(), c.error);
    }
}

// A bare string is read as any_label of that string. Kind any accepts a null label but refuses a
// string one. kind is matched case-sensitively, so "Window" is unknown. A missing or non-string
// label for window or webview gives one message naming the kind. Anything that is neither a string
// nor an object is refused by its type.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadTarget,
    testing::Values(
        ReadTargetCase{"plain_label", R"("main")", EventTarget::any_label("main"), ""},
        ReadTargetCase{"any", R"({"kind": "any"})", EventTarget::any(), ""},
        ReadTargetCase{"any_with_null_label", R"({"kind": "any", "label": null})", EventTarget::any(), ""},
        ReadTargetCase{"window", R"({"kind": "window", "label": "main"})", EventTarget::window("main"), ""},
        ReadTargetCase{"webview", R"({"kind": "webview", "label": "w"})", EventTarget::webview("w"), ""},
        ReadTargetCase{"any_label", R"({"kind": "any_label", "label": "x"})", EventTarget::any_label("x"), ""},
        ReadTargetCase{"any_with_label", R"({"kind": "any", "label": "main"})", std::nullopt,
                       "a target of kind `any` takes no `label`"},
        ReadTargetCase{"window_without_label", R"({"kind": "window"})", std::nullopt,
                       "a target of kind `window` needs `label` as a string"},
        ReadTargetCase{"label_not_text", R"({"kind": "webview", "label": 3})", std::nullopt,
                       "a target of kind `webview` needs `label` as a string"},
        ReadTargetCase{"unknown_kind", R"({"kind": "Window", "label": "main"})", std::nullopt,
                       "unknown target kind `Window`, expected one of `any`, `any_label`, `window`, `webview`"},
        ReadTargetCase{"no_kind", R"({"label": "main"})", std::nullopt, "a target object needs `kind` as a string"},
        ReadTargetCase{"number", "5", std::nullopt,
                       "invalid type: integer `5`, expected a label or an object with `kind` and `label`"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Every refused name yields the same message with the name quoted as given. The empty, non-ASCII,
// dot, newline and semicolon cases therefore all fail one character rule.
TEST(EventName, TakesLettersDigitsAndFourMarks) {
    for (const char* good : {"a", "window:resized", "my-event/2_x", "Z9"}) {
        EXPECT_TRUE(check_event_name(good)) << good;
    }
    for (const char* bad : {"", "with space", "é", "a.b", "a\nb", "semi;colon"}) {
        auto checked = check_event_name(bad);
        ASSERT_FALSE(checked) << bad;
        EXPECT_EQ(checked.error(), "invalid event name `" + std::string(bad) +
                                       "`: it must be non-empty and hold only ASCII letters, digits, `-`, `/`, "
                                       "`:` and `_`");
    }
}

// The prefixes include their colon, so "menu" and "window" alone are not shell names. Nor are
// "windows:x" or "my-app:x", which only resemble a prefix.
TEST(EventName, ShellNamesAreTheWindowAppAndMenuPrefixes) {
    EXPECT_TRUE(is_shell_event_name("window:resized"));
    EXPECT_TRUE(is_shell_event_name("app:window-destroyed"));
    EXPECT_TRUE(is_shell_event_name("menu:item-chosen"));
    EXPECT_FALSE(is_shell_event_name("menu"));
    EXPECT_FALSE(is_shell_event_name("windows:x"));
    EXPECT_FALSE(is_shell_event_name("my-app:x"));
    EXPECT_FALSE(is_shell_event_name("window"));
}

// The script is the embedded function applied to the callback id and the
// message; the message's JSON must come back intact, in ASCII.
TEST(DeliveryScript, CallsTheCallbackWithTheEventInAscii) {
    // The payload holds non-ASCII characters, including U+2028, and a closing script tag. The test
    // shows these survive the round trip while the script itself stays ASCII.
    const Json payload{{"text", "é\u2028</script>"}, {"n", 1}};
    // 4294967295 is the largest 32-bit unsigned value, so the callback id must appear in full in
    // the script text.
    const std::string script = event_delivery_script(4294967295u, "chat:said", 12, payload);
    ASSERT_EQ(script.front(), '(');
    const std::string tail = ")(4294967295, ";
    // rfind takes the last ")(" followed by the id, which is the call after the embedded function
    // body. A ")(" inside that body cannot be mistaken for it.
    const auto at = script.rfind(tail);
    ASSERT_NE(at, std::string::npos);
    ASSERT_TRUE(script.ends_with(");"));
    // The message is what lies between that call prefix and the closing ");", hence the 2
    // subtracted for those two characters.
    const std::string message = script.substr(at + tail.size(), script.size() - at - tail.size() - 2);
    for (char c : message) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << message;
    // The message has exactly the keys event, id and payload, where id is the third argument, the
    // listener id.
    EXPECT_EQ(Json::parse(message), (Json{{"event", "chat:said"}, {"id", 12}, {"payload", payload}}));
    EXPECT_NE(script.find("runCallback(handler, message)"), std::string::npos);
}

// Serialising is the costly part of delivering a large payload: one emit does
// it once, however many listeners it reaches, and not at all for none.
TEST(EventBusPayload, IsSerialisedOncePerEmitWhateverTheListeners) {
    // Counts calls to the serialiser handed to the bus, so the test can see how often a payload
    // was turned into text.
    int serialised = 0;
    std::vector<std::pair<std::string, std::string>> scripts;
    // The bus takes two functions. The sink receives each script with the webview it is for; here
    // it records them. The serialiser is counted here and then delegates to
    // serialise_event_payload.
    EventBus bus{
        [&](std::string_view webview, std::string script) { scripts.emplace_back(webview, std::move(script)); },
        [&](const Json& payload) {
            ++serialised;
            return serialise_event_payload(payload);
        }};
    std::vector<std::pair<CallbackId, ListenerId>> listeners;
    // Forty listeners on "ping" with target any: odd handlers on "main", even handlers on "other".
    // The handler number doubles as the callback id.
    for (CallbackId handler = 1; handler <= 40; ++handler) {
        auto id = bus.listen(handler % 2 ? "main" : "other", "ping", EventTarget::any(), handler);
        ASSERT_TRUE(id) << id.error();
        listeners.emplace_back(handler, *id);
    }
    // 64 KiB of text plus one non-ASCII character, large enough that serialising once per listener
    // would show.
    const Json payload{{"text", std::string(64 * 1024, 'x') + "\u00e9"}, {"list", {1, 2, 3}}};

    // One emit reaching all 40 listeners must call the serialiser exactly once.
    EXPECT_EQ(bus.emit("ping", payload), 40u);
    EXPECT_EQ(serialised, 1);
    ASSERT_EQ(scripts.size(), 40u);
    // Each listener still gets the script that names it, with the whole payload.
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        // Scripts arrive in listening order, so the i-th script belongs to the i-th registered
        // listener.
        const auto [handler, id] = listeners[i];
        EXPECT_EQ(scripts[i].first, handler % 2 ? "main" : "other");
        EXPECT_EQ(scripts[i].second, event_delivery_script(handler, "ping", id, payload)) << "listener " << i;
    }

    // emit_to a webview also reaches all 40, since every listener's target is any. It counts as
    // one more serialisation, not forty.
    EXPECT_EQ(bus.emit_to(EventTarget::webview("other"), "ping", payload), 40u);
    EXPECT_EQ(serialised, 2);
    // With no listener for the event, emit returns 0 and the serialiser is not called.
    EXPECT_EQ(bus.emit("nobody-listens", payload), 0u);
    EXPECT_EQ(serialised, 2);
}

// A bus whose deliveries are recorded instead of run.
struct Delivery {
    std::string webview;
    Json message;  // the message argument of the script
    std::uint32_t handler;
};

// The fixture bus is built with only a sink. The sink parses each script back into its webview,
// handler and message instead of running it.
class Bus : public testing::Test {
protected:
    // For a script "f)(7, {});" of size 10: at is 1 and comma is 4. The handler is substr(3, 1),
    // which is "7". The message is substr(6, 10 − 4 − 4), which is "{}"; the − 4 drops ", " before
    // it and ");" after it.
    EventBus bus{[this](std::string_view webview, std::string script) {
        const std::string open = ")(";
        const auto at = script.rfind(open);
        const auto comma = script.find(", ", at);
        delivered.push_back({std::string(webview), Json::parse(script.substr(comma + 2, script.size() - comma - 4)),
                             static_cast<std::uint32_t>(std::stoul(script.substr(at + 2, comma - at - 2)))});
    }};
    std::vector<Delivery> delivered;

    // Registers through the bus and records a test failure if refused. It then returns 0, which a
    // real listener id never is.
    ListenerId listen(const char* webview, const char* event, EventTarget target, CallbackId handler) {
        auto id = bus.listen(webview, event, std::move(target), handler);
        EXPECT_TRUE(id) << id.error();
        return id ? *id : 0;
    }
    // Handler numbers of the recorded deliveries, in delivery order.
    std::vector<std::uint32_t> handlers() const {
        std::vector<std::uint32_t> list;
        for (const auto& d : delivered) list.push_back(d.handler);
        return list;
    }
};

// emit reaches every listener of the event whatever its target. Here that is 11, 22 and 44, in the
// order they listened; 33 is skipped because it listens for "pong". The id in the message is the
// listener id from listen, not the handler.
TEST_F(Bus, EmitReachesEveryListenerOfThatEventInOrder) {
    const ListenerId first = listen("main", "ping", EventTarget::any(), 11);
    listen("other", "ping", EventTarget::window("other"), 22);
    listen("main", "pong", EventTarget::any(), 33);
    listen("side", "ping", EventTarget::webview("side"), 44);

    EXPECT_EQ(bus.emit("ping", Json{{"n", 1}}), 3u);
    EXPECT_EQ(handlers(), (std::vector<std::uint32_t>{11, 22, 44}));
    EXPECT_EQ(delivered[0].webview, "main");
    EXPECT_EQ(delivered[1].webview, "other");
    EXPECT_EQ(delivered[0].message, (Json{{"event", "ping"}, {"id", first}, {"payload", {{"n", 1}}}}));
}

// emit_to window "other" reaches 1 (any), 3 (window other) and 5 (any_label other). It misses 2,
// which targets window main, and 4, which is a webview. any_label "other" adds 4. A target no one
// listens on still reaches the listener on any.
TEST_F(Bus, EmitToReachesTheTargetAndTheListenersOfEverything) {
    listen("main", "ping", EventTarget::any(), 1);
    listen("main", "ping", EventTarget::window("main"), 2);
    listen("other", "ping", EventTarget::window("other"), 3);
    listen("other", "ping", EventTarget::webview("other"), 4);
    listen("other", "ping", EventTarget::any_label("other"), 5);

    EXPECT_EQ(bus.emit_to(EventTarget::window("other"), "ping", nullptr), 3u);
    EXPECT_EQ(handlers(), (std::vector<std::uint32_t>{1, 3, 5}));

    delivered.clear();
    EXPECT_EQ(bus.emit_to(EventTarget::any_label("other"), "ping", nullptr), 4u);
    EXPECT_EQ(handlers(), (std::vector<std::uint32_t>{1, 3, 4, 5}));

    delivered.clear();
    EXPECT_EQ(bus.emit_to(EventTarget::window("nobody"), "ping", nullptr), 1u);
    EXPECT_EQ(handlers(), (std::vector<std::uint32_t>{1}));
}

// unlisten removes a listener only when page, event name and id all match. Otherwise it returns
// false, including for an id already removed.
TEST_F(Bus, UnlistenRemovesOnlyTheWebViewsOwnListener) {
    const ListenerId mine = listen("main", "ping", EventTarget::any(), 1);
    const ListenerId theirs = listen("other", "ping", EventTarget::any(), 2);

    EXPECT_FALSE(bus.unlisten("main", "ping", theirs));  // another page's listener stays
    EXPECT_FALSE(bus.unlisten("main", "pong", mine));    // the event must agree
    EXPECT_TRUE(bus.unlisten("main", "ping", mine));
    EXPECT_FALSE(bus.unlisten("main", "ping", mine));  // already gone

    bus.emit("ping", nullptr);
    EXPECT_EQ(handlers(), (std::vector<std::uint32_t>{2}));
}

// drop_webview removes all of a page's listeners, for every event, and leaves other pages'
// listeners in place.
TEST_F(Bus, ListenersGoWithTheirPage) {
    listen("main", "ping", EventTarget::any(), 1);
    listen("main", "pong", EventTarget::any(), 2);
    listen("other", "ping", EventTarget::any(), 3);

    bus.drop_webview("main");
    EXPECT_EQ(bus.listener_count("main"), 0u);
    EXPECT_EQ(bus.listener_count("other"), 1u);
    bus.emit("ping", nullptr);
    EXPECT_EQ(handlers(), (std::vector<std::uint32_t>{3}));
}

// Ids are unique across pages, not per page: fifty listeners over two pages give fifty distinct
// ids. They are never 0, the value the fixture's listen returns on refusal.
TEST_F(Bus, IdsAreDistinctAndNeverZero) {
    std::set<ListenerId> ids;
    for (CallbackId handler = 1; handler <= 50; ++handler) {
        const ListenerId id = listen(handler % 2 ? "main" : "other", "ping", EventTarget::any(), handler);
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);
}

// The cap counts listeners per page, and identical registrations count separately. The refusal
// text states the limit.
TEST_F(Bus, APageHasAtMostTheCapOfListeners) {
    for (std::size_t i = 0; i < k_max_listeners_per_webview; ++i) {
        ASSERT_TRUE(bus.listen("main", "ping", EventTarget::any(), 1));
    }
    auto refused = bus.listen("main", "ping", EventTarget::any(), 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "this page has 4096 event listeners, the most a page may have");
    // Another page is not held back, and a page that goes frees its share.
    EXPECT_TRUE(bus.listen("other", "ping", EventTarget::any(), 1));
    bus.drop_webview("main");
    EXPECT_TRUE(bus.listen("main", "ping", EventTarget::any(), 1));
}

}  // namespace
}  // namespace shell
