/*
 * Tests the open command from payload to launched process. run_open_command reads `path`, then
 * reads `with` and maps it to an application, then validates the address and only then starts the
 * launcher. FakeOpener supplies a recording program that stands in for the launcher, and the tests
 * read its recorded runs, each holding its arguments and the parent process id. Without `with` the
 * launch is detached. With `with`, the command waits for the launcher and reports its exit status.
 */
#include "open_external/open_command.hpp"

#include "tests/unit/support/fake_opener.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using bridge::Payload;
using open_external::OpenValidator;
using open_external::Opener;
using open_external::run_open_command;
using nlohmann::json;
using test_support::FakeOpener;

// The default pattern appears verbatim in the refusal, so this text must change with that pattern.
const std::string validation_refusal =
    R"(Scoped command argument at position 0 was found, but failed regex validation ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// EXPECT is used instead of ASSERT because gtest's ASSERT macros can only return from functions
// that return void.
OpenValidator default_validator() {
    auto validator = OpenValidator::from_setting(nullptr);
    EXPECT_TRUE(validator.ok());
    return std::move(*validator);
}

TEST(OpenCommand, RefusesInTheOrderTheArgumentsAreRead) {
    struct Case {
        const char* why;
        Payload payload;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no path", Payload{json::object()},
         "invalid args `path` for command `open`: command open missing required key path"},
        {"path a number", Payload{json{{"path", 5}}},
         "invalid args `path` for command `open`: invalid type: integer `5`, expected a string"},
        {"path is read before with", Payload{json{{"path", 5}, {"with", "edge"}}},
         "invalid args `path` for command `open`: invalid type: integer `5`, expected a string"},
        {"with a number", Payload{json{{"path", "https://ab"}, {"with", 5}}},
         "invalid args `with` for command `open`: invalid type: integer `5`, expected a string"},
        {"with is mapped before the address is checked", Payload{json{{"path", "ftp://x"}, {"with", "edge"}}},
         "invalid args `with` for command `open`: unknown program edge"},
        {"with keeps its spelling in the refusal", Payload{json{{"path", "https://ab"}, {"with", " Safari"}}},
         "invalid args `with` for command `open`: unknown program  Safari"},
        {"a bytes payload", Payload{std::vector<std::uint8_t>{1, 2, 3}},
         "invalid args `path` for command `open`: command open expected a value for key path but the IPC call "
         "used a bytes payload"},
        {"address fails the pattern", Payload{json{{"path", "HTTPS://ab"}}}, validation_refusal},
        {"address fails the pattern, with a valid with", Payload{json{{"path", "tel:+12"}, {"with", "firefox"}}},
         validation_refusal},
    };

    // One fake and one opener serve every case, so any launch caused by a refusal would still be
    // counted below.
    FakeOpener fake;
    const auto validator = default_validator();
    const Opener opener(fake.program());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto result = run_open_command(c.payload, validator, opener);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.error);
    }

    // No refusal started anything: one accepted call later, its run is the only one.
    auto accepted = run_open_command(Payload{json{{"path", "https://ok"}}}, validator, opener);
    ASSERT_TRUE(accepted.ok()) << accepted.error();
    // After nine refusals and one accepted call exactly one run is recorded, so none of the
    // refusals started the launcher.
    auto runs = fake.wait_for_runs(1);
    ASSERT_EQ(runs.size(), 1u);
    // Without `with` the address is the launcher's only argument.
    EXPECT_EQ(runs[0].args, std::vector<std::string>{"https://ok"});
}

TEST(OpenCommand, WithoutWithOpensDetachedAndAnswersNull) {
    // Passes the default pattern (its tail may be anything but a line feed
    // right after the first word character), and must still arrive unchanged.
    const std::string address = "https://ab\n'$(id)'; \"rm -rf\" | `x` & \u00fc";
    // A `with` of JSON null is handled the same as no `with` key at all.
    for (const bool with_null : {false, true}) {
        SCOPED_TRACE(with_null ? "with null" : "with absent");
        FakeOpener fake;
        json args = {{"path", address}};
        if (with_null) args["with"] = nullptr;
        auto result = run_open_command(Payload{args}, default_validator(), Opener(fake.program()));
        ASSERT_TRUE(result.ok()) << result.error();
        // A successful open answers with JSON null, not an object or a string.
        EXPECT_TRUE(result->is_null());
        // The launch is detached, so the call can return before the fake has run; the test waits
        // for the run instead of reading it at once.
        auto runs = fake.wait_for_runs(1);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].args, std::vector<std::string>{address});
        // The fake's parent is not this test process, which shows the launcher ran detached rather
        // than as a direct child.
        EXPECT_NE(runs[0].parent_pid, static_cast<long>(::getpid()));
    }
    errno = 0;
    // waitpid failing with ECHILD means the test process has no children left, so the detached
    // launch left no unreaped process here.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The canonical name from the mapping follows "-a" after the address; the launcher is waited for,
// so the run is already recorded when the call returns.
TEST(OpenCommand, WithNamesTheApplicationAndWaitsForTheLauncher) {
    FakeOpener fake;
    auto result = run_open_command(Payload{json{{"path", "mailto:ab"}, {"with", "SAFARI"}}}, default_validator(),
                                   Opener(fake.program()));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->is_null());
    auto runs = fake.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"mailto:ab", "-a", "Safari"}));
}

TEST(OpenCommand, FailedLauncherRefusesTheCall) {
    // The fake is set to exit with status 1; the error then quotes the program, its arguments and
    // that status.
    FakeOpener fake("exit 1");
    auto result = run_open_command(Payload{json{{"path", "tel:12"}, {"with", "open"}}}, default_validator(),
                                   Opener(fake.program()));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "Scoped shell IO error: Launcher " + fake.program() + " tel:12 -a open failed with exit status: 1");
}

// A false setting refuses the address before any process starts: nothing is recorded and no child
// exists.
TEST(OpenCommand, DisabledOpeningRefusesBeforeStartingAnything) {
    FakeOpener fake;
    const json setting = false;
    auto validator = OpenValidator::from_setting(&setting);
    ASSERT_TRUE(validator.ok());
    auto result = run_open_command(Payload{json{{"path", "https://ab"}}}, *validator, Opener(fake.program()));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Scoped command argument at position 0 was found, but failed regex validation disabled^");
    EXPECT_TRUE(fake.runs().empty());
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
