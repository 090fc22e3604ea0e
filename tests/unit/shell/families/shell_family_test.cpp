/*
 * Checks the shell family's single open command against a fake opener: initialisation turns the
 * shell settings entry into an address validator or an error, and each open call is checked and
 * run on a background task that answers through a Reply. Answer wraps a promise so a test can wait
 * for the reply and learn which thread settled it. call builds an Invocation from a fixed
 * main-window caller, hands it a task runner and waits up to ten seconds; open does the same on a
 * fresh ThreadTasks runner. Refusal texts are compared exactly, so a change of wording in the
 * family or the validator must be matched here.
 */
#include "shell/families/shell_family.hpp"

#include "open_external/open_validator.hpp"
#include "tests/unit/support/fake_opener.hpp"
#include "tests/unit/support/task_runners.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using bridge::CallOutcome;
using bridge::Caller;
using bridge::Invocation;
using bridge::Payload;
using bridge::Reply;
using open_external::OpenValidator;
using open_external::Opener;
using shell::ShellFamily;
using nlohmann::json;
using test_support::FakeOpener;
using test_support::HeldTasks;
using test_support::ThreadTasks;

// The start of every address refusal; the pattern the address failed against follows the trailing
// space directly, so an expected refusal is this text plus that pattern.
const std::string validation_refusal = "Scoped command argument at position 0 was found, but failed regex validation ";
const std::string default_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// What a reply was settled with, and the id of the thread that settled it, so a test can tell the
// calling thread from a worker.
struct Settled {
    CallOutcome outcome;
    std::thread::id thread;
};

// A reply that reports how and where it was settled.
struct Answer {
    std::promise<Settled> promise;
    // Member initialisers run in declaration order, so promise must stay declared before future.
    std::future<Settled> future = promise.get_future();

    // The Reply captures this, so the Answer must outlive every copy of it; a std::promise can be
    // set only once, so one Answer takes one settlement.
    Reply reply() {
        return Reply([this](CallOutcome outcome) {
            promise.set_value({std::move(outcome), std::this_thread::get_id()});
        });
    }
    // Returns nullopt on timeout instead of blocking forever; get leaves the future without a
    // shared state, so wait may succeed only once per Answer.
    std::optional<Settled> wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
        return future.get();
    }
    // Polls with a zero wait; unlike wait it leaves the future readable.
    bool settled() { return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }
};

Settled call(ShellFamily& family, std::string_view command, const Payload& payload, bridge::TaskRunner& tasks) {
    const Caller caller{"main", "main", "app://localhost", {}};
    Answer answer;
    family.invoke(Invocation{command, payload, caller, tasks}, answer.reply());
    auto settled = answer.wait();
    if (!settled) {
        ADD_FAILURE() << "the call was never answered";
        return {CallOutcome::failure("no answer"), {}};
    }
    return std::move(*settled);
}

// Every open call gets its own ThreadTasks runner.
Settled open(ShellFamily& family, const std::string& address) {
    ThreadTasks tasks;
    return call(family, "open", Payload{json{{"path", address}}}, tasks);
}

// Each case holds a shell entry and then either the exact initialisation error, or an address that
// must be refused naming the pattern in force and, unless empty, one that must open.
TEST(ShellFamily, InitialisationReadsTheOpenSettingFromTheShellEntry) {
    struct Case {
        const char* why;
        json setting;
        std::string error;     // empty: initialisation succeeds
        std::string accepted;  // then: an address that opens
        std::string refused;   // and one that is refused naming `pattern`
        std::string pattern;
    };
    // The error for a pattern that does not compile is taken from the validator itself. The assert
    // below pins only its prefix, which shows that a custom pattern is wrapped in ^ and $ before
    // it is compiled.
    const std::string invalid_pattern = [] {
        const json unparsable = "(";
        auto built = OpenValidator::from_setting(&unparsable);
        return built.ok() ? std::string("(compiled)") : built.error();
    }();
    const std::vector<Case> cases = {
        {"no shell entry", nullptr, "", "https://ab", "mailto:a", default_pattern},
        {"an entry without open", json::object(), "", "tel:12", "tel:+12", default_pattern},
        {"other members are not ours", json{{"scope", json::array()}}, "", "https://ab", "HTTPS://ab", default_pattern},
        {"open null", json{{"open", nullptr}}, "", "https://ab", "https://a", default_pattern},
        {"open true", json{{"open", true}}, "", "mailto:ab", "ftp://ab", default_pattern},
        {"open false", json{{"open", false}}, "", "", "https://ab", "disabled^"},
        // Only the custom pattern tells these apart from the default.
        {"open a pattern", json{{"open", "mailto:.|tel:\\+1"}}, "", "mailto:x", "https://ab", "^mailto:.|tel:\\+1$"},
        {"open a pattern that does not compile", json{{"open", "("}}, invalid_pattern, "", "", ""},
        {"open a number", json{{"open", 5}},
         "plugins > shell > open: invalid type: integer `5`, expected a boolean or a regex pattern string", "", "", ""},
        {"open an array", json{{"open", json::array({"https://ab"})}},
         "plugins > shell > open: invalid type: sequence, expected a boolean or a regex pattern string", "", "", ""},
        {"shell a number", 5, "plugins > shell: invalid type: integer `5`, expected a map", "", "", ""},
        {"shell a string", "https://.*", "plugins > shell: invalid type: string \"https://.*\", expected a map", "", "",
         ""},
        {"shell a boolean", true, "plugins > shell: invalid type: boolean `true`, expected a map", "", "", ""},
        {"shell an array", json::array(), "plugins > shell: invalid type: sequence, expected a map", "", "", ""},
    };
    ASSERT_TRUE(invalid_pattern.starts_with("invalid regex ^($: ")) << invalid_pattern;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FakeOpener fake;
        // A new opener and family per case keeps runs from earlier cases out of the count.
        ShellFamily family{Opener(fake.program())};
        auto ready = family.initialize(c.setting);
        if (!c.error.empty()) {
            ASSERT_FALSE(ready.ok());
            EXPECT_EQ(ready.error(), c.error);
            continue;
        }
        ASSERT_TRUE(ready.ok()) << ready.error();

        // The refused address is tried first, so the single run awaited below can only come from
        // the accepted one.
        const Settled refused = open(family, c.refused);
        EXPECT_FALSE(refused.outcome.ok);
        EXPECT_EQ(refused.outcome.value, json(validation_refusal + c.pattern));
        // Only open false leaves accepted empty, and then no run may have started at all.
        if (c.accepted.empty()) {
            EXPECT_TRUE(fake.runs().empty());
            continue;
        }
        const Settled opened = open(family, c.accepted);
        EXPECT_TRUE(opened.outcome.ok) << opened.outcome.value;
        EXPECT_TRUE(opened.outcome.value.is_null());
        // The refused address started nothing: the accepted one is the only run.
        const auto runs = fake.wait_for_runs(1);
        ASSERT_EQ(runs.size(), 1u);
        // The address reaches the program unchanged, as its only argument.
        EXPECT_EQ(runs[0].args, std::vector<std::string>{c.accepted});
    }
}

// The warning comes from each open call, not from initialize. The hook may be called from a worker
// thread, so the vector is guarded by a mutex.
TEST(ShellFamily, SwitchedOffOpeningWarnsThroughTheLogHookOnEachCall) {
    std::mutex mutex;
    std::vector<std::string> warnings;
    FakeOpener fake;
    ShellFamily family{Opener(fake.program()), [&](std::string_view line) {
                           std::lock_guard lock(mutex);
                           warnings.emplace_back(line);
                       }};
    ASSERT_TRUE(family.initialize(json{{"open", false}}).ok());
    EXPECT_TRUE(warnings.empty()) << "nothing is said before a page asks";
    // Two refused calls must give exactly two warnings.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(open(family, "https://ab").outcome.ok);
    std::lock_guard lock(mutex);
    ASSERT_EQ(warnings.size(), 2u);
    // Only the first warning is read, and only for the setting path it must name.
    EXPECT_NE(warnings[0].find("plugins > shell > open"), std::string::npos) << warnings[0];
    EXPECT_TRUE(fake.runs().empty());
}

// Matching is exact: a different case, a trailing space or an extra letter all miss, and the other
// process commands are not handled.
TEST(ShellFamily, HandlesOpenAndNothingElse) {
    FakeOpener fake;
    ShellFamily family{Opener(fake.program())};
    EXPECT_EQ(family.name(), "shell");
    EXPECT_TRUE(family.handles("open"));
    for (const char* other : {"execute", "spawn", "stdin_write", "kill", "", "Open", "open ", "opens"}) {
        EXPECT_FALSE(family.handles(other)) << other;
    }
}

// HeldTasks keeps the queued task instead of running it, so the test can see that nothing happened
// on the calling thread and then run the task on a thread of its own.
TEST(ShellFamily, OpenAnswersFromTheWorkerWithTheArgumentsCopied) {
    FakeOpener fake;
    ShellFamily family{Opener(fake.program())};
    ASSERT_TRUE(family.initialize(nullptr).ok());

    HeldTasks held;
    Answer answer;
    // Quotes, spaces, a newline and a non-ASCII letter must all reach the opener unchanged, after
    // the payload and caller they came from are gone.
    const std::string address = "https://ab/?q=\"x\" 'y'\n\u00fc";
    {
        // The invocation's references die with the call, as they do in the router.
        const Payload payload{json{{"path", address}}};
        const Caller caller{"main", "main", "app://localhost", {}};
        family.invoke(Invocation{"open", payload, caller, held}, answer.reply());
    }
    // invoke queued exactly one task and returned without answering.
    ASSERT_EQ(held.waiting(), 1u);
    EXPECT_FALSE(answer.settled()) << "answered on the calling thread";
    EXPECT_TRUE(fake.runs().empty()) << "the opener ran on the calling thread";

    // take_first hands over the task, which then runs on a new thread whose id the reply must
    // report.
    std::thread worker(held.take_first());
    const std::thread::id worker_id = worker.get_id();
    worker.join();
    // The worker has been joined, so the reply must already be ready and a zero wait is enough.
    auto settled = answer.wait(std::chrono::milliseconds(0));
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->thread, worker_id);
    EXPECT_TRUE(settled->outcome.ok) << settled->outcome.value;
    EXPECT_TRUE(settled->outcome.value.is_null());
    const auto runs = fake.wait_for_runs(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, std::vector<std::string>{address});
}

// Argument errors and address refusals are both decided on the worker: the one thread the runner
// used is the thread that settled each reply.
TEST(ShellFamily, RefusalsArriveThroughTheReplyFromTheWorker) {
    struct Case {
        const char* why;
        Payload payload;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no path", Payload{json::object()},
         "invalid args `path` for command `open`: command open missing required key path"},
        {"unknown program", Payload{json{{"path", "https://ab"}, {"with", "Edge"}}},
         "invalid args `with` for command `open`: unknown program Edge"},
        {"bad address", Payload{json{{"path", "ftp://ab"}}}, validation_refusal + default_pattern},
    };
    FakeOpener fake;
    ShellFamily family{Opener(fake.program())};
    ASSERT_TRUE(family.initialize(nullptr).ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ThreadTasks tasks;
        const Settled settled = call(family, "open", c.payload, tasks);
        EXPECT_FALSE(settled.outcome.ok);
        EXPECT_EQ(settled.outcome.value, json(c.error));
        // Exactly one background task ran for each call, even though every call failed.
        ASSERT_EQ(tasks.ids().size(), 1u);
        EXPECT_EQ(settled.thread, tasks.ids()[0]);
    }
    EXPECT_TRUE(fake.runs().empty());
}

// Three ways a call can fail before reaching the opener; each must still settle the reply.
TEST(ShellFamily, EveryCallIsAnsweredEvenWhenItCannotRun) {
    FakeOpener fake;
    ShellFamily family{Opener(fake.program())};
    const Payload payload{json{{"path", "https://ab"}}};

    // Before initialisation there is no validator to judge the address by.
    ThreadTasks tasks;
    // Before initialisation the family answers at once with a string error and queues nothing.
    const Settled early = call(family, "open", payload, tasks);
    EXPECT_FALSE(early.outcome.ok);
    EXPECT_TRUE(early.outcome.value.is_string());
    EXPECT_TRUE(tasks.ids().empty());

    ASSERT_TRUE(family.initialize(nullptr).ok());
    // A task the worker pool drops unrun still answers the page.
    HeldTasks held;
    Answer answer;
    const Caller caller{"main", "main", "app://localhost", {}};
    family.invoke(Invocation{"open", payload, caller, held}, answer.reply());
    // Dropping destroys the held task unrun, and the reply is settled by the time drop_all
    // returns, since the wait below does not block.
    held.drop_all();
    auto dropped = answer.wait(std::chrono::milliseconds(0));
    ASSERT_TRUE(dropped.has_value());
    EXPECT_FALSE(dropped->outcome.ok);
    EXPECT_TRUE(fake.runs().empty());

    // A pool that refuses the task outright: the page hears its reason.
    test_support::RefusingTasks refusing{"no worker for you"};
    const Settled refused = call(family, "open", payload, refusing);
    EXPECT_EQ(refused.outcome.value, "no worker for you");
    EXPECT_TRUE(fake.runs().empty());
}

}  // namespace
