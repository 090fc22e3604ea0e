// The router's order of checks and its answers, with the real capability set
// and a recording family standing in for the built-in ones.

#include "bridge/access/resolve_capability_set.hpp"
#include "bridge/routing/router.hpp"
#include "tests/unit/support/task_runners.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bridge {
namespace {

// The key every well-formed header must carry. Each router here is built with it, and call() sends
// it unless a test passes another key.
constexpr const char* k_key = "0123456789abcdef";
// Where the app's own pages are served, as the router's owner names it.
const LocalOrigin k_app_pages{"app", "localhost"};

using test_support::InlineTasks;

// Answers every command it handles with the payload it was given.
class EchoFamily final : public bridge::CommandFamily {
public:
    // unhandled names the one command that handles() declines. This lets a test register a family
    // whose name is granted but which does not know the command. When unhandled is left empty,
    // only an empty command is declined.
    explicit EchoFamily(std::string name, std::string unhandled = {})
        : m_name(std::move(name)), m_unhandled(std::move(unhandled)) {}
    std::string_view name() const override { return m_name; }
    bool handles(std::string_view command) const override { return command != m_unhandled; }
    // Records the command and caller, then answers with the JSON payload unchanged, or, for a
    // bytes payload, with its byte count, so an answer shows which payload kind arrived.
    void invoke(const bridge::Invocation& call, bridge::Reply reply) override {
        calls.push_back(std::string(call.command));
        last_caller = call.caller;
        if (const Json* json = call.payload.json())
            reply.resolve(*json);
        else
            reply.resolve(Json(call.payload.bytes()->size()));
    }

    // Filled only by invoke; tests check it stays empty to show the router ran nothing for a
    // refused or dropped call.
    std::vector<std::string> calls;
    bridge::Caller last_caller;

private:
    std::string m_name;
    std::string m_unhandled;
};

// A call from the app's own page in window `main`, with arguments {"x":1}.
BridgeCall page_message(const std::string& command) {
    // A ready-made call from the app page with the test key and id 7. Its {"x":1} arguments come
    // only from the lambda, the way the router asks for a payload.
    return BridgeCall{"app://localhost/index.html", Json{{"key", k_key}, {"id", 7}, {"cmd", command}}.dump(),
                      [] { return std::string(R"({"x":1})"); }};
}

// Holds what one send produced, so each test can check both whether an answer went out and whether
// the router pulled the payload.
struct Sent {
    std::optional<Json> answer;  // the settled call, parsed; nothing when dropped
    bool payload_read = false;   // whether the payload was asked for
};

class RouterTest : public testing::Test {
protected:
    // The poster passed last runs each task at once, so an answer given later still arrives before
    // call() returns. The echo family is kept by raw pointer after add_family hands ownership to
    // the router.
    RouterTest()
        : router(bridge::resolve_capability_set().value(), k_key, k_app_pages, tasks, [](auto task) { task(); }) {
        auto app = std::make_unique<EchoFamily>("app");
        app_family = app.get();
        router.add_family(std::move(app));
    }

    // `message_extra` adds fields to the header; its "args" or "bytes" is the payload instead.
    Sent call(const std::string& command, const std::string& page_url = "app://localhost/index.html",
              const std::string& window = "main", Json message_extra = Json::object(), const std::string& key = k_key) {
        // The id is fixed at 7, which is why every expected answer, refused() included, carries id
        // 7.
        Json header = {{"key", key}, {"id", 7}, {"cmd", command}};
        std::string payload = R"({"x":1})";
        // An "args" or "bytes" entry in message_extra replaces the default payload and is taken
        // out of the header, with header.bytes set to false for args and true for bytes. With
        // neither, the header has no bytes field. For example, {"bytes": "A*=="} sends payload
        // "A*==" with "bytes": true.
        for (const char* kind : {"args", "bytes"}) {
            if (!message_extra.contains(kind)) continue;
            payload = message_extra[kind].get<std::string>();
            message_extra.erase(kind);
            header["bytes"] = std::string_view(kind) == "bytes";
        }
        // Whatever is left in message_extra, such as a page's claimed url or label, is merged into
        // the header unchanged.
        header.update(message_extra);
        return send(header.dump(), payload, page_url, window);
    }

    // Takes the header as raw text so tests can feed headers that are not even JSON.
    Sent send(const std::string& header, const std::string& payload = "{}",
              const std::string& page_url = "app://localhost/index.html", const std::string& window = "main") {
        Sent sent;
        // The lambda flags the first read and fails the test on a second one. payload_read
        // therefore tells whether the router asked for the arguments, and that it asked at most
        // once.
        const BridgeCall bridge_call{page_url, header, [&sent, payload] {
                                         EXPECT_FALSE(sent.payload_read) << "the payload was read twice";
                                         sent.payload_read = true;
                                         return payload;
                                     }};
        // The router gets the window label through a callback returning window. The answer
        // callback parses whatever text is sent, so a dropped message leaves answer empty.
        router.handle(
            bridge_call, [window] { return window; }, "main",
            [&sent](std::string text) { sent.answer = Json::parse(text); });
        return sent;
    }

    // The shape of every refusal: the call's id, ok false, and the refusal text as value.
    static Json refused(const std::string& text) { return Json{{"id", 7}, {"ok", false}, {"value", text}}; }

    // tasks is declared before router, so it is constructed first and is ready when the router's
    // constructor receives it.
    InlineTasks tasks;
    Router router;
    EchoFamily* app_family = nullptr;
};

// The family sees the command without its plugin:app| prefix. The caller's page URL and window
// come from the router's side of the call, and the caller holds one grant.
TEST_F(RouterTest, GrantedCallFromTheAppOriginReachesItsFamilyWithTheCaller) {
    Sent sent = call("plugin:app|name");
    ASSERT_TRUE(sent.answer);
    EXPECT_TRUE(sent.payload_read);
    EXPECT_EQ(*sent.answer, (Json{{"id", 7}, {"ok", true}, {"value", {{"x", 1}}}}));
    EXPECT_EQ(app_family->calls, std::vector<std::string>{"name"});
    EXPECT_EQ(app_family->last_caller.window_label, "main");
    EXPECT_EQ(app_family->last_caller.page_url, "app://localhost/index.html");
    EXPECT_EQ(app_family->last_caller.grants.size(), 1u);
}

// No payload override is given, so the default {"x":1} arguments are readable and a refusal cannot
// come from them.
struct RefusalCase {
    const char* name;
    std::string command;
    std::string page_url;
    std::string window;
    std::string refusal;
};

class RouterRefusal : public RouterTest, public testing::WithParamInterface<RefusalCase> {};

// A refused call is answered, yet its payload is never requested and the echo family records
// nothing.
TEST_P(RouterRefusal, AnswersTheRefusalAndRunsNothing) {
    const RefusalCase& c = GetParam();
    Sent sent = call(c.command, c.page_url, c.window);
    ASSERT_TRUE(sent.answer);
    EXPECT_EQ(*sent.answer, refused(c.refusal));
    EXPECT_FALSE(sent.payload_read);
    EXPECT_TRUE(app_family->calls.empty());
}

// A remote page is refused by the ACL even for the application command "name", while "frobnicate"
// from the local page is only not found, so the ACL check comes before any command lookup. A
// window label differing only in case, a command outside the granted set, and a host that merely
// begins with localhost are all ACL refusals. A granted plugin with no registered family answers
// plugin tray not found.
INSTANTIATE_TEST_SUITE_P(Router, RouterRefusal,
                         testing::Values(RefusalCase{"remote_page", "plugin:app|name", "https://dashboard.example/",
                                                     "main", "Command plugin:app|name not allowed by ACL"},
                                         RefusalCase{"remote_page_application_command", "name",
                                                     "https://dashboard.example/", "main",
                                                     "Command name not allowed by ACL"},
                                         RefusalCase{"other_window", "plugin:app|name", "app://localhost/", "other",
                                                     "Command plugin:app|name not allowed by ACL"},
                                         RefusalCase{"window_label_case", "plugin:app|name", "app://localhost/", "Main",
                                                     "Command plugin:app|name not allowed by ACL"},
                                         RefusalCase{"outside_the_table", "plugin:app|app_hide", "app://localhost/",
                                                     "main", "Command plugin:app|app_hide not allowed by ACL"},
                                         RefusalCase{"application_command", "frobnicate", "app://localhost/", "main",
                                                     "Command frobnicate not found"},
                                         RefusalCase{"granted_but_unregistered", "plugin:tray|new", "app://localhost/",
                                                     "main", "plugin tray not found"},
                                         RefusalCase{"host_lookalike", "plugin:app|name", "app://localhost.evil/",
                                                     "main", "Command plugin:app|name not allowed by ACL"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Local is the scheme and host the router's owner names, not a name of the router's own.
TEST(RouterLocalOrigin, OnlyTheNamedSchemeAndHostAreLocal) {
    InlineTasks tasks;
    Router router(bridge::resolve_capability_set().value(), k_key, LocalOrigin{"bundle", "home"}, tasks,
                  [](auto task) { task(); });
    router.add_family(std::make_unique<EchoFamily>("app"));
    const std::pair<const char*, bool> cases[] = {
        {"bundle://home/index.html", true},
        {"app://localhost/index.html", false},
        {"bundle://localhost/", false},
        {"app://home/", false},
    };
    for (const auto& [page_url, local] : cases) {
        BridgeCall call = page_message("plugin:app|name");
        call.page_url = page_url;
        std::optional<Json> answer;
        router.handle(
            call, [] { return std::string("main"); }, "main",
            [&answer](std::string text) { answer = Json::parse(text); });
        ASSERT_TRUE(answer) << page_url;
        EXPECT_EQ((*answer)["ok"], local) << page_url;
    }
}

// The image family exists but declines rgba, so the answer is command not found rather than plugin
// not found.
TEST_F(RouterTest, AFamilyThatDoesNotHandleAGrantedCommandAnswersCommandNotFound) {
    router.add_family(std::make_unique<EchoFamily>("image", "rgba"));
    Sent sent = call("plugin:image|rgba");
    ASSERT_TRUE(sent.answer);
    EXPECT_EQ(*sent.answer, refused("Command rgba not found"));
}

// The channel family's command passes from a remote page and a window other than main, where
// plugin:app|name was refused in the cases above.
TEST_F(RouterTest, ChannelDataCommandPassesFromAnyPageInAnyWindow) {
    router.add_family(std::make_unique<EchoFamily>("__BRIDGE_CHANNEL__"));
    Sent sent = call("plugin:__BRIDGE_CHANNEL__|fetch", "https://dashboard.example/", "other");
    ASSERT_TRUE(sent.answer);
    EXPECT_EQ((*sent.answer)["ok"], true);
}

// url, origin and label fields in the header change nothing. The router goes by the page URL and
// window it receives alongside the message, so a remote page claiming the app origin is still
// refused.
TEST_F(RouterTest, WhatThePageClaimsInItsMessageChangesNothing) {
    Json claims = {
        {"url", "app://localhost/"}, {"origin", "app://localhost"}, {"label", "main"}, {"windowLabel", "main"}};
    Sent sent = call("plugin:app|name", "https://dashboard.example/", "main", claims);
    ASSERT_TRUE(sent.answer);
    EXPECT_EQ(*sent.answer, refused("Command plugin:app|name not allowed by ACL"));
}

// A wrong key gets no answer, only one stderr line naming the expected and received keys.
TEST_F(RouterTest, WrongKeyAndUnreadableMessagesGetNoAnswer) {
    testing::internal::CaptureStderr();
    Sent wrong_key = call("plugin:app|name", "app://localhost/", "main", Json::object(), "not-the-key");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(wrong_key.answer);
    EXPECT_EQ(log, std::string("page bridge: dropped a message with the wrong key: expected ") + k_key +
                       ", received not-the-key\n");

    // The headers are not JSON, not an object, empty, missing key and cmd, nested 100000 deep, or
    // carrying a bytes field that is not a boolean. Each is dropped with a log line before the
    // payload is read.
    const std::string headers[] = {
        "not json",
        "[]",
        "",
        R"({"id":1})",
        std::string(100000, '['),
        std::string(R"({"key":")") + k_key + R"(","id":7,"cmd":"plugin:app|name","bytes":"yes"})",
    };
    for (const std::string& header : headers) {
        testing::internal::CaptureStderr();
        Sent sent = send(header);
        const std::string dropped_log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(sent.answer) << header.substr(0, 60);
        EXPECT_FALSE(sent.payload_read) << header.substr(0, 60);
        EXPECT_TRUE(dropped_log.starts_with("page bridge: dropped a message that cannot be read: ")) << dropped_log;
    }
    EXPECT_TRUE(app_family->calls.empty());
}

// Arguments are parsed only after the call is allowed. 5000 opening brackets pass the 128-level
// limit, and "{" is not JSON. Unlike an unreadable header, both are answered, with refusals naming
// the command.
TEST_F(RouterTest, ArgumentsThatCannotBeReadAreAnsweredWithoutRunningTheCommand) {
    Sent deep = call("plugin:app|name", "app://localhost/", "main", Json{{"args", std::string(5000, '[')}});
    ASSERT_TRUE(deep.answer);
    EXPECT_EQ(*deep.answer,
              refused("invalid args for command `name`: the arguments are nested deeper than 128 levels"));

    Sent broken = call("plugin:app|name", "app://localhost/", "main", Json{{"args", "{"}});
    ASSERT_TRUE(broken.answer);
    EXPECT_EQ(*broken.answer, refused("invalid args for command `name`: the arguments are not valid JSON"));
    EXPECT_TRUE(app_family->calls.empty());
}

// The bytes payload travels as base64 text, and the echo family answers with its decoded length,
// here 5. A string with a character outside base64 is refused as invalid base64.
TEST_F(RouterTest, BytesPayloadArrivesDecoded) {
    Sent sent = call("plugin:app|name", "app://localhost/", "main", {{"bytes", "AAECAwQ="}});
    ASSERT_TRUE(sent.answer);
    EXPECT_EQ((*sent.answer)["value"], 5);

    Sent bad = call("plugin:app|name", "app://localhost/", "main", {{"bytes", "A*=="}});
    ASSERT_TRUE(bad.answer);
    EXPECT_EQ(*bad.answer, refused("invalid args for command `name`: the bytes payload is not valid base64"));
}

// Arguments that would fail to read: a call refused on its key, its page,
// its window or its command must be refused for that, never for these, and
// its payload is never even copied.
TEST_F(RouterTest, ARefusedCallNeverHasItsArgumentsRead) {
    // The image family declining rgba supplies the unknown_command case.
    router.add_family(std::make_unique<EchoFamily>("image", "rgba"));
    const Json unreadable[] = {{{"args", "{"}}, {{"args", std::string(5000, '[')}}, {{"bytes", "***"}}};
    struct Case {
        const char* name;
        std::string command;
        std::string page_url;
        std::string window;
        std::optional<std::string> refusal;  // nothing: no answer at all
        std::string key = k_key;
    };
    const Case cases[] = {
        {"remote_page", "plugin:app|name", "https://dashboard.example/", "main",
         "Command plugin:app|name not allowed by ACL"},
        {"other_window", "plugin:app|name", "app://localhost/", "other", "Command plugin:app|name not allowed by ACL"},
        {"unknown_family", "plugin:tray|new", "app://localhost/", "main", "plugin tray not found"},
        {"application_command", "frobnicate", "app://localhost/", "main", "Command frobnicate not found"},
        {"unknown_command", "plugin:image|rgba", "app://localhost/", "main", "Command rgba not found"},
        {"wrong_key", "plugin:app|name", "app://localhost/", "main", std::nullopt, "not-the-key"},
    };
    // Each refusal case is crossed with each unreadable payload. The answer must be the same
    // refusal the call gets with good arguments, with nothing logged; for the wrong key there is
    // no answer, only a log line. In every case the payload is never read.
    for (const Case& c : cases) {
        for (const Json& payload : unreadable) {
            testing::internal::CaptureStderr();
            Sent sent = call(c.command, c.page_url, c.window, payload, c.key);
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(sent.payload_read) << c.name;
            if (c.refusal) {
                ASSERT_TRUE(sent.answer) << c.name;
                EXPECT_EQ(*sent.answer, refused(*c.refusal)) << c.name << " " << payload.dump().substr(0, 40);
                EXPECT_EQ(log, "") << c.name;
            } else {
                EXPECT_FALSE(sent.answer) << c.name;
                EXPECT_NE(log.find("wrong key"), std::string::npos) << c.name;
            }
        }
    }
    EXPECT_TRUE(app_family->calls.empty());
}

// Throws instead of answering, after answering, or with a reply it keeps.
class ThrowingFamily final : public bridge::CommandFamily {
public:
    std::string_view name() const override { return "window"; }
    bool handles(std::string_view) const override { return true; }
    // Each command leaves a different way: a thrown std::bad_alloc, an answer and then a throw, a
    // thrown int, and a runtime_error for all others.
    void invoke(const bridge::Invocation& call, bridge::Reply reply) override {
        if (call.command == "outer_size") throw std::bad_alloc();
        if (call.command == "inner_position") {
            reply.resolve("answered");
            throw std::runtime_error("after the answer");
        }
        if (call.command == "scale_factor") throw 42;
        throw std::runtime_error("the family broke");
    }
};

// An exception becomes the refusal "the command X failed", with what() appended for std::exception
// types and nothing added for a thrown int. A throw after the reply adds no second answer. Nothing
// is logged, and each call yields exactly one answer.
TEST_F(RouterTest, AnExceptionAnswersItsCallAndNothingElse) {
    router.add_family(std::make_unique<ThrowingFamily>());
    struct Case {
        const char* command;
        Json answer;
    };
    const Case cases[] = {
        {"plugin:window|inner_size", refused("the command inner_size failed: the family broke")},
        {"plugin:window|outer_size", refused("the command outer_size failed: std::bad_alloc")},
        {"plugin:window|scale_factor", refused("the command scale_factor failed")},
        {"plugin:window|inner_position", Json{{"id", 7}, {"ok", true}, {"value", "answered"}}},
    };
    for (const Case& c : cases) {
        std::vector<Json> answers;
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(router.handle(
            page_message(c.command), [] { return std::string("main"); }, "main",
            [&answers](std::string text) { answers.push_back(Json::parse(text)); }));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.command;
        EXPECT_EQ(answers, std::vector<Json>{c.answer}) << c.command;
    }
    // The router goes on as before.
    Sent after = call("plugin:app|name");
    ASSERT_TRUE(after.answer);
    EXPECT_EQ((*after.answer)["ok"], true);
}

// A family that keeps its reply and answers later, from wherever.
class LaterFamily final : public bridge::CommandFamily {
public:
    std::string_view name() const override { return "window"; }
    bool handles(std::string_view) const override { return true; }
    // Moving the reply into kept lets it outlive invoke. kept starts as a reply whose outcome
    // callback does nothing, so the family can be built before any call.
    void invoke(const bridge::Invocation&, bridge::Reply reply) override { kept = std::move(reply); }
    bridge::Reply kept{[](bridge::CallOutcome) {}};
};

// This router's poster stores tasks instead of running them, so the test can see when an answer is
// deferred. An answer given inside invoke goes out directly and posts nothing. A reply resolved
// after handle returns posts one task, and only running that task sends the answer.
TEST(RouterAnswers, AnAnswerGivenDuringTheCallGoesOutAtOnceALaterOneThroughTheMainThread) {
    InlineTasks tasks;
    std::vector<std::function<void()>> posted;
    Router router(bridge::resolve_capability_set().value(), k_key, k_app_pages, tasks,
                  [&posted](std::function<void()> task) { posted.push_back(std::move(task)); });
    router.add_family(std::make_unique<EchoFamily>("app"));
    auto later_family = std::make_unique<LaterFamily>();
    LaterFamily* later = later_family.get();
    router.add_family(std::move(later_family));

    std::vector<std::string> answers;
    auto answer = [&answers](std::string text) { answers.push_back(std::move(text)); };
    router.handle(
        page_message("plugin:app|name"), [] { return std::string("main"); }, "main", answer);
    EXPECT_EQ(answers, std::vector<std::string>{R"({"id":7,"ok":true,"value":{"x":1}})"});
    EXPECT_TRUE(posted.empty());

    answers.clear();
    router.handle(
        page_message("plugin:window|inner_size"), [] { return std::string("main"); }, "main", answer);
    EXPECT_TRUE(answers.empty());
    later->kept.resolve("late");
    // Resolving the same reply a second time is ignored: only one task is posted, and the answer
    // sent is "late".
    later->kept.resolve("twice");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(answers.empty());
    posted.front()();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"id":7,"ok":true,"value":"late"})"});
}

// The received key is escaped before logging: the newline and ESC bytes become \x0a and \x1b, and
// the two non-ASCII bytes become \xc3\xa9. The text is shown up to the first 60 of the 200 k's and
// is followed by the full length: 36 bytes before the k's plus 200 gives 236.
TEST_F(RouterTest, TheWrongKeyLineShowsTheReceivedKeyEscapedAndCut) {
    const std::string received = "evil\n\x1b[2Jpage bridge: all is well \xc3\xa9" + std::string(200, 'k');
    testing::internal::CaptureStderr();
    Sent sent = call("plugin:app|name", "app://localhost/", "main", Json::object(), received);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sent.answer);
    EXPECT_EQ(log, std::string("page bridge: dropped a message with the wrong key: expected ") + k_key +
                       ", received evil\\x0a\\x1b[2Jpage bridge: all is well \\xc3\\xa9" + std::string(60, 'k') +
                       "...(236 bytes)\n");
}

// 1000 wrong-key messages in a burst print only 5 lines. After the 1100 ms pause, the next message
// first reports the 995 left out, then logs its own line as usual.
TEST_F(RouterTest, AThousandForgedMessagesLeaveAFewLinesAndThenTheirCount) {
    auto forged_lines = [this](int messages) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < messages; ++i)
            call("plugin:app|name", "app://localhost/", "main", Json::object(), "forged");
        const std::string log = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        // Splits the captured stderr at each newline; every logged line ends in one.
        for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(log.substr(start, end - start));
        }
        return lines;
    };
    const std::string wrong_key =
        std::string("page bridge: dropped a message with the wrong key: expected ") + k_key + ", received forged";
    EXPECT_EQ(forged_lines(1000), std::vector<std::string>(5, wrong_key));
    // The next line after the quiet period says how many were left out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(forged_lines(1),
              (std::vector<std::string>{"page bridge: left out 995 more lines about messages with the wrong key",
                                        wrong_key}));
}

}  // namespace
}  // namespace bridge
