/*
 * Checks the external opener against fake programs that record each run they are given. Detached
 * opens must hand the address over as one untouched argument, to a process in its own session with
 * its standard streams on /dev/null. Opens with an application wait for the launcher and report
 * its failure with a rendered command line, unless an application table sends the address to a
 * program of its own, looked up by name through PATH. Start failures must carry the system's error
 * text, and tests end by checking that no child is left unreaped. Further cases cover the program
 * search over a search path and the quoting of launcher command lines.
 */
#include "open_external/find_program.hpp"
#include "open_external/launch_program.hpp"
#include "open_external/opener.hpp"

#include "tests/unit/support/fake_opener.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using open_external::AppTable;
using open_external::Opener;
using test_support::FakeOpener;
using test_support::OpenerRun;
using test_support::TempDir;

// Every child this process started has been reaped, and none is left running.
void expect_no_children() {
    // errno is cleared first so the ECHILD check reflects this waitpid call and not an earlier
    // failure.
    errno = 0;
    // With pid -1 and WNOHANG, waitpid returns -1 with ECHILD only when this process has no
    // children at all; a running child would give 0 and an unreaped one its pid.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Waits for the fake to record runs and expects exactly one; when none was recorded it returns an
// empty OpenerRun, so the caller's later checks fail instead of reading past the end.
OpenerRun single_run(const FakeOpener& fake) {
    auto runs = fake.wait_for_runs(1);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? OpenerRun{} : runs.front();
}

// Sets PATH for its lifetime and, on destruction, restores the earlier value or unsets PATH if it
// had none, so later tests see the environment unchanged.
class PathOverride {
public:
    explicit PathOverride(const std::string& value) {
        if (const char* old = std::getenv("PATH")) m_old = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~PathOverride() {
        if (m_old) {
            ::setenv("PATH", m_old->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

private:
    // Empty means PATH was unset; a PATH that was set but empty is kept as an empty string and
    // restored as such.
    std::optional<std::string> m_old;
};

// Repeats a 23-byte piece (with UTF-8 as the narrow encoding) of quotes, shell operators,
// whitespace, a newline and a non-ASCII letter after an 11-byte prefix until the size reaches 64
// KiB: 2849 pieces give 11 + 65527 = 65538 bytes.
std::string long_address() {
    const std::string pieces = "a'\"$\\ \n;|&*?`\u00e9(){}<>#~";
    std::string address = "https://ab/";
    while (address.size() < 64 * 1024) address += pieces;
    return address;
}

TEST(OpenerDetached, DeliversTheAddressIntactAsOneArgument) {
    TempDir scratch;
    const std::string planted = scratch.path() + "/planted";
    // The fourth address would create `planted` if any step passed it to a shell, through either
    // the $(...) or the ; sequence. The dash-led addresses must arrive as data, not as options,
    // and the empty one as an empty argument.
    const std::vector<std::string> addresses = {
        "https://example.com/path?q=1&r=2#frag",
        "https://ab\nsecond line\r\nthird",
        "https://ab/'single' \"double\" `back` \\",
        "https://ab/$(touch " + planted + "); touch " + planted + " | cat & $HOME *",
        "--help",
        "-a",
        "",
        long_address(),
    };
    for (const auto& address : addresses) {
        // Only the first 60 characters label a failure, so the long address does not flood the
        // output.
        SCOPED_TRACE(address.substr(0, 60));
        // A fresh fake per address keeps earlier addresses' runs out of single_run's count.
        FakeOpener fake;
        Opener opener(fake.program());
        auto opened = opener.open_detached(address);
        ASSERT_TRUE(opened.ok()) << opened.error();
        auto run = single_run(fake);
        // The argument list must be exactly the address: one element, nothing split, dropped or
        // added.
        EXPECT_EQ(run.args, std::vector<std::string>{address});
    }
    EXPECT_FALSE(std::filesystem::exists(planted)) << "the address went through a command interpreter";
    // Checked once after the loop: every detached open must have reaped its own intermediate
    // child.
    expect_no_children();
}

TEST(OpenerDetached, RunsOutsideThisProcessInItsOwnSession) {
    FakeOpener fake;
    TempDir scratch;
    // A descriptor this process leaves open across exec must still not reach the opener.
    const std::string marker = scratch.path() + "/inherited-marker";
    // Opened without O_CLOEXEC, so a plain fork and exec would carry it into the opener.
    const int marker_fd = ::open(marker.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(marker_fd, 0);

    Opener opener(fake.program());
    auto opened = opener.open_detached("https://ab");
    ::close(marker_fd);
    ASSERT_TRUE(opened.ok()) << opened.error();
    expect_no_children();  // the intermediate process is reaped before the call answers

    auto run = single_run(fake);
    // A parent other than this process shows the opener was not started as a direct child of the
    // caller.
    EXPECT_NE(run.parent_pid, static_cast<long>(::getpid()));
    // A session id equal to its pid means the opener leads a session of its own, apart from this
    // process's session and terminal.
    EXPECT_EQ(run.session_id, run.pid);
    for (int stream = 0; stream <= 2; ++stream) {
        SCOPED_TRACE(stream);
        ASSERT_EQ(run.descriptors.count(stream), 1u);
        EXPECT_EQ(run.descriptors.at(stream), "/dev/null");
    }
    // No descriptor of the opener, standard or other, may refer to the marker file.
    for (const auto& [fd, target] : run.descriptors) EXPECT_NE(target, marker) << "descriptor " << fd;
}

TEST(OpenerDetached, AnswersWithoutWaitingForTheOpenerToEnd) {
    TempDir signals;
    const std::string release = signals.path() + "/release";
    const std::string finished = signals.path() + "/finished";
    // Holds on until the test releases it (or ten seconds pass).
    FakeOpener fake("i=0; while [ ! -e '" + release +
                    "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; touch '" + finished + "'");
    Opener opener(fake.program());
    // open_detached must answer while the fake is still in its wait loop, so the finished file
    // cannot exist yet.
    ASSERT_TRUE(opener.open_detached("https://ab").ok());
    EXPECT_FALSE(std::filesystem::exists(finished));

    signals.write_file("release", "", 0644);
    EXPECT_EQ(single_run(fake).args, std::vector<std::string>{"https://ab"});
    // Polls at most 500 times 10 ms, about five seconds, for the released fake to touch the
    // finished file; the fake itself gives up waiting after 200 × 0.05 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(finished); ++i) ::usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(finished));
}

TEST(OpenerStartFailure, ReportsTheSystemsErrorText) {
    TempDir dir;
    // Mode 0644 leaves the script without execute permission, so starting it fails with EACCES.
    const std::string not_executable = dir.write_file("not-executable", "#!/bin/sh\nexit 0\n", 0644);
    struct Case {
        std::string program;
        std::string error;
    };
    const std::vector<Case> cases = {
        {dir.path() + "/missing-opener", "Scoped shell IO error: No such file or directory"},
        {not_executable, "Scoped shell IO error: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Opener opener(c.program);
        auto detached = opener.open_detached("https://ab");
        ASSERT_FALSE(detached.ok());
        EXPECT_EQ(detached.error(), c.error);
        // open_with must report a failure to start the same way, with the system's text rather
        // than an exit status.
        auto with = opener.open_with("https://ab", "Firefox");
        ASSERT_FALSE(with.ok());
        EXPECT_EQ(with.error(), c.error);
    }
    expect_no_children();
}

TEST(OpenerWith, PassesAddressThenApplicationAndWaits) {
    FakeOpener fake;
    Opener opener(fake.program());
    // Spaces, a newline and quotes check that open_with also passes the address as one argument.
    const std::string address = "https://ab/two words\n\"quoted\"";
    auto opened = opener.open_with(address, "Google Chrome");
    ASSERT_TRUE(opened.ok()) << opened.error();
    // Waited for: the run is complete by the time the call answers.
    auto runs = fake.runs();
    ASSERT_EQ(runs.size(), 1u);
    // The address comes first, then -a and the application name as two separate arguments.
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{address, "-a", "Google Chrome"}));
    // The parent is this process: unlike the detached case, the launcher is a direct child that
    // was waited for.
    EXPECT_EQ(runs[0].parent_pid, static_cast<long>(::getpid()));
    // Standard input and error must be /dev/null; standard output is not checked here.
    EXPECT_EQ(runs[0].descriptors.at(0), "/dev/null");
    EXPECT_EQ(runs[0].descriptors.at(2), "/dev/null");
    expect_no_children();
}

TEST(OpenerWith, ReportsAFailedLauncherWithItsCommandLine) {
    struct Case {
        std::string ending;
        std::string status;
    };
    // Each ending makes the fake end its own way after recording: a nonzero exit, or a SIGKILL its
    // shell sends itself through $$, reported as signal 9.
    const std::vector<Case> cases = {
        {"exit 1", "exit status: 1"},
        {"exit 3", "exit status: 3"},
        {"kill -KILL $$", "signal: 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        FakeOpener fake(c.ending);
        Opener opener(fake.program());
        auto opened = opener.open_with("https://a b", "open");
        ASSERT_FALSE(opened.ok());
        // The command line shows the program path bare and the address quoted for its space,
        // followed by -a and the application, as the LauncherCommandLine cases render it.
        EXPECT_EQ(opened.error(), "Scoped shell IO error: Launcher " + fake.program() +
                                      " \"https://a b\" -a open failed with " + c.status);
        // Exactly one run shows that a failed launcher is not run again.
        EXPECT_EQ(fake.runs().size(), 1u);
    }
    expect_no_children();
}

TEST(OpenerWith, ApplicationTableChoosesTheProgram) {
    FakeOpener opener_program;
    // Named fakes stand for table programs; the second one's directory heads PATH so that its bare
    // name in the table resolves.
    FakeOpener firefox("exit 0", "fake-firefox");
    FakeOpener chromium("exit 0", "fake-chromium");
    PathOverride path(chromium.dir().path() + ":/usr/bin:/bin");
    // The entries hold an absolute path with an extra argument, a bare name found through PATH, a
    // bare name found nowhere, and an empty command.
    const AppTable table = {
        {"Firefox", {firefox.program(), "--new-window"}},
        {"Chromium", {"fake-chromium"}},
        {"Google Chrome", {"no-such-program-anywhere"}},
        {"Safari", {}},
    };
    Opener opener(opener_program.program(), table);

    // Started detached: the run is recorded some time after the call answers.
    ASSERT_TRUE(opener.open_with("https://ab", "Firefox").ok());
    // The table's extra arguments come before the address, and no -a or application name is added.
    EXPECT_EQ(single_run(firefox).args, (std::vector<std::string>{"--new-window", "https://ab"}));

    auto by_name = opener.open_with("https://cd", "Chromium");
    ASSERT_TRUE(by_name.ok()) << by_name.error();
    EXPECT_EQ(single_run(chromium).args, std::vector<std::string>{"https://cd"});

    struct Refusal {
        std::string application;
        std::string error;
    };
    // A name found nowhere fails like a start failure, with ENOENT's text; an empty command and a
    // name missing from the table both give the same "no program for" message.
    const std::vector<Refusal> refusals = {
        {"Google Chrome", "Scoped shell IO error: No such file or directory"},
        {"Safari", "Scoped shell IO error: no program for Safari on this system"},
        {"wslview", "Scoped shell IO error: no program for wslview on this system"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.application);
        auto opened = opener.open_with("https://ab", r.application);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), r.error);
    }

    // Without an application the desktop's opener gets the address alone.
    ASSERT_TRUE(opener.open_detached("https://ef").ok());
    // Only the desktop opener sees this call; the table programs were not run for it.
    EXPECT_EQ(single_run(opener_program).args, std::vector<std::string>{"https://ef"});
}

TEST(OpenerWith, ATableProgramKeepsRunningAfterTheCallAnswers) {
    TempDir signals;
    const std::string release = signals.path() + "/release";
    const std::string finished = signals.path() + "/finished";
    // A browser that stays up: it holds on until the test releases it (or ten seconds pass).
    FakeOpener browser("i=0; while [ ! -e '" + release +
                           "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; touch '" + finished + "'",
                       "fake-browser");
    FakeOpener opener_program;
    const std::string not_executable = signals.write_file("not-executable", "#!/bin/sh\nexit 0\n", 0644);
    // The first entry is the waiting fake browser, the second a file with no execute bit.
    Opener opener(opener_program.program(), AppTable{{"Firefox", {browser.program()}}, {"Chromium", {not_executable}}});

    ASSERT_TRUE(opener.open_with("https://ab", "Firefox").ok());
    // The call answers before the browser ends, so a table program is started detached as well.
    EXPECT_FALSE(std::filesystem::exists(finished));
    const OpenerRun run = single_run(browser);  // recorded while it still runs
    EXPECT_EQ(run.args, std::vector<std::string>{"https://ab"});
    EXPECT_NE(run.parent_pid, static_cast<long>(::getpid()));
    EXPECT_EQ(run.session_id, run.pid);
    // The intermediate process is reaped even while the browser keeps running.
    expect_no_children();

    // A program that cannot start is still reported, with the system's text.
    auto refused = opener.open_with("https://ab", "Chromium");
    ASSERT_FALSE(refused.ok());
    // The exec failure still reaches the caller with the system's text, even though the program is
    // started detached.
    EXPECT_EQ(refused.error(), "Scoped shell IO error: Permission denied");

    signals.write_file("release", "", 0644);
    for (int i = 0; i < 500 && !std::filesystem::exists(finished); ++i) ::usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(finished));
    // The desktop opener never ran: each call here went to a table program.
    EXPECT_TRUE(opener_program.runs().empty());
    expect_no_children();
}

// Each application name that launch_programs lists needs exactly one entry in the Linux table.
TEST(OpenerPlatform, LinuxTableCoversEveryApplicationName) {
    const AppTable table = open_external::linux_app_table();
    for (const auto& program : open_external::launch_programs()) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(table.count(program.application), 1u);
    }
}

// A relative PATH entry comes first and must be passed over in favour of the absolute directory's
// xdg-open.
TEST(OpenerPlatform, FindsTheDesktopOpenerInPathAtStart) {
    TempDir dir;
    const std::string xdg_open = dir.write_file("xdg-open", "#!/bin/sh\nexit 0\n", 0755);
    PathOverride path("relative/dir:" + dir.path());
    // The opener program is looked up when for_this_platform builds the opener, with the
    // overridden PATH in force.
    EXPECT_EQ(Opener::for_this_platform().program(), xdg_open);
}

TEST(FindProgram, TakesTheFirstExecutableFileInAnAbsoluteDirectory) {
    TempDir first, second, third;
    first.write_file("tool", "#!/bin/sh\n", 0644);               // not executable
    std::filesystem::create_directory(second.path() + "/tool");  // a directory
    const std::string tool = third.write_file("tool", "#!/bin/sh\n", 0755);
    // A relative form of the third directory, used to show that relative search entries and
    // relative names find nothing.
    const std::string relative_third = std::filesystem::relative(third.path()).string();

    struct Case {
        std::string search_path;
        std::string name;
        std::optional<std::string> found;
    };
    // An empty entry, a non-executable file and a directory are passed over before the third
    // directory. A trailing slash still finds the file, while a relative directory, the first two
    // directories alone, or an empty path find nothing. An absolute name is returned without
    // searching, and a relative name with a slash or an empty name is refused.
    const std::vector<Case> cases = {
        {first.path() + "::" + second.path() + ":" + third.path(), "tool", tool},
        {third.path() + "/", "tool", tool},
        {relative_third, "tool", std::nullopt},
        {first.path() + ":" + second.path(), "tool", std::nullopt},
        {"", "tool", std::nullopt},
        {"/nowhere", tool, tool},
        {third.path(), relative_third + "/tool", std::nullopt},
        {third.path(), "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search_path + " / " + c.name);
        auto found = open_external::find_program_in(c.name, c.search_path);
        if (c.found) {
            ASSERT_TRUE(found.ok()) << found.error();
            EXPECT_EQ(*found, *c.found);
        } else {
            ASSERT_FALSE(found.ok());
            // Every miss, whatever its cause, gives the same message built from the name.
            EXPECT_EQ(found.error(), c.name + " not found in the search path");
        }
    }
}

// Arguments are joined with spaces, and only those that would read ambiguously bare are put in
// double quotes.
TEST(LauncherCommandLine, QuotesArgumentsThatWouldReadAmbiguously) {
    using open_external::render_command_line;
    // Inside quotes, a backslash or a double quote gets a backslash. Newline, tab and carriage
    // return take their C escapes, and other control bytes show as \x{..} with two hex digits. A
    // space or a single quote alone forces quoting, and non-ASCII text stays bare.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"/usr/bin/open", "https://ab", "-a", "Firefox"}, "/usr/bin/open https://ab -a Firefox"},
        {{"p", "Google Chrome"}, "p \"Google Chrome\""},
        {{"p", ""}, "p \"\""},
        {{"p", "a\"b\\c"}, "p \"a\\\"b\\\\c\""},
        {{"p", "it's"}, "p \"it's\""},
        {{"p", "a\nb\tc\rd\x01"}, "p \"a\\nb\\tc\\rd\\x{01}\""},
        {{"p", "https://\u00fc"}, "p https://\u00fc"},
    };
    for (const auto& [argv, line] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(render_command_line(argv), line);
    }
}

}  // namespace
