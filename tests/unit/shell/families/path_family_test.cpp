// The path family as pages call it: argument shapes, directory numbers and
// names, and the refusal texts.

#include "shell/families/path_family.hpp"

#include "tests/unit/support/family_call.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using bridge::Json;
using test_support::FamilyCaller;

// Each test gets a new fixture, so the changes a test makes to `cwd` never carry over into another
// test.
class PathFamily : public testing::Test {
protected:
    // The environment sets only `home`. The XDG directories stay unset, so the audio case in the
    // refusal test can fail in a predictable way.
    PathFamily() {
        DirectoryEnvironment env;
        env.home = "/home/u";
        // The lambda captures `this` and reads `cwd` at every call rather than copying it now.
        // This is why the resolve test can change `cwd` after the family is built and still see
        // the new value.
        family = make_path_family(PathSources{"com.qelt.orvane.desktop", env, [this] { return cwd; }});
    }

    // This is the working directory that `resolve` bases relative paths on, as the lambda above
    // returns it.
    std::string cwd = "/work/dir";
    std::unique_ptr<bridge::CommandFamily> family;
};

TEST_F(PathFamily, AnswersEachCommand) {
    struct Case {
        const char* command;
        Json args;
        Json expected;
    };
    // Each case shows one rule. Directory numbers 14 and 21 give `app_data` and `home`, which are
    // their 1-based places in the refusal's list of names. A null `path` or `ext` acts as if the
    // key were absent. `resolve` of a and ../b goes from /work/dir/a to /work/dir/b, and with no
    // parts it yields the working directory. `join` does not treat a later /b as a new root, and
    // `..` drops the `b`. `normalize` keeps a trailing slash. `extname` takes only the last dot.
    const std::vector<Case> cases = {
        {"resolve_directory", {{"directory", 14}}, "/home/u/.local/share/com.qelt.orvane.desktop"},
        {"resolve_directory", {{"directory", "app_data"}}, "/home/u/.local/share/com.qelt.orvane.desktop"},
        {"resolve_directory", {{"directory", 21}, {"path", "notes/a.txt"}}, "/home/u/notes/a.txt"},
        {"resolve_directory", {{"directory", "home"}, {"path", nullptr}}, "/home/u"},
        {"resolve", {{"paths", Json::array({"a", "../b"})}}, "/work/dir/b"},
        {"resolve", {{"paths", Json::array()}}, "/work/dir"},
        {"join", {{"paths", Json::array({"a/", "/b", "..", "c"})}}, "a/c"},
        {"join", {{"paths", Json::array()}}, "."},
        {"normalize", {{"path", "/a//b/../c/"}}, "/a/c/"},
        {"dirname", {{"path", "/a/b/"}}, "/a"},
        {"extname", {{"path", "x/y.tar.gz"}}, ".gz"},
        {"basename", {{"path", "/a/b.txt"}}, "b.txt"},
        {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, "b"},
        {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, "b.txt"},
        {"is_absolute", {{"path", "/a"}}, true},
        {"is_absolute", {{"path", "a"}}, false},
    };
    FamilyCaller caller(*family);
    for (const auto& c : cases) {
        auto answer = caller.call(c.command, c.args);
        // The command and its dumped arguments go into the message, so a failure names the case
        // that broke.
        EXPECT_TRUE(answer.ok()) << c.command << " " << c.args.dump() << ": " << answer.error();
        EXPECT_EQ(answer.outcome.value, c.expected) << c.command << " " << c.args.dump();
    }
}

// The caller is made before `cwd` changes. The result shows the directory is read when `resolve`
// runs, not when the family is built.
TEST_F(PathFamily, ResolveFollowsTheWorkingDirectoryAtTheTimeOfTheCall) {
    FamilyCaller caller(*family);
    cwd = "/elsewhere";
    EXPECT_EQ(caller.call("resolve", {{"paths", Json::array({"x"})}}).outcome.value, "/elsewhere/x");
}

TEST_F(PathFamily, RefusesArgumentsItCannotUse) {
    struct Case {
        const char* command;
        Json args;
        std::string error;
    };
    // Every argument refusal has the form "invalid args `key` for command `name`: reason".
    // Directory numbers outside 1 to 23, negatives included, are refused. So are floats like 14.5,
    // rather than being cut down to a whole number. Names must match exactly, so `AppData` is
    // refused. An absolute `path` under a directory gets its own text. Number 1 parses, but it
    // fails to resolve because the environment sets no music directory.
    const std::vector<Case> cases = {
        {"dirname", Json::object(),
         "invalid args `path` for command `dirname`: command dirname missing required key path"},
        {"extname",
         {{"path", 5}},
         "invalid args `path` for command `extname`: invalid type: integer `5`, expected a string"},
        {"normalize",
         {{"path", nullptr}},
         "invalid args `path` for command `normalize`: invalid type: null, expected a string"},
        {"basename",
         {{"path", "a"}, {"ext", true}},
         "invalid args `ext` for command `basename`: invalid type: boolean `true`, expected a string"},
        {"join",
         {{"paths", "a/b"}},
         "invalid args `paths` for command `join`: invalid type: string \"a/b\", expected a sequence"},
        {"join",
         {{"paths", Json::array({"a", 5})}},
         "invalid args `paths` for command `join`: invalid type: integer `5`, expected a string"},
        {"resolve", Json::object(),
         "invalid args `paths` for command `resolve`: command resolve missing required key paths"},
        {"resolve_directory", Json::object(),
         "invalid args `directory` for command `resolve_directory`: command resolve_directory missing required key "
         "directory"},
        {"resolve_directory",
         {{"directory", 0}},
         "invalid args `directory` for command `resolve_directory`: unknown directory number 0, expected 1 to 23"},
        {"resolve_directory",
         {{"directory", 24}},
         "invalid args `directory` for command `resolve_directory`: unknown directory number 24, expected 1 to 23"},
        {"resolve_directory",
         {{"directory", -3}},
         "invalid args `directory` for command `resolve_directory`: unknown directory number -3, expected 1 to 23"},
        {"resolve_directory",
         {{"directory", 14.5}},
         "invalid args `directory` for command `resolve_directory`: invalid type: floating point `14.5`, expected a "
         "directory name or number"},
        {"resolve_directory",
         {{"directory", "AppData"}},
         "invalid args `directory` for command `resolve_directory`: unknown directory `AppData`, expected one of "
         "audio, cache, config, data, local_data, document, download, picture, public, video, resource, temp, "
         "app_config, app_data, app_local_data, app_cache, app_log, desktop, executable, font, home, runtime, "
         "template"},
        {"resolve_directory",
         {{"directory", "home"}, {"path", 1}},
         "invalid args `path` for command `resolve_directory`: invalid type: integer `1`, expected a string"},
        {"resolve_directory",
         {{"directory", "home"}, {"path", "/etc"}},
         "the path under the `home` directory must be relative: /etc"},
        {"resolve_directory",
         {{"directory", 1}},
         "cannot resolve the `audio` directory: the user's user-dirs.dirs sets no XDG_MUSIC_DIR"},
    };
    FamilyCaller caller(*family);
    for (const auto& c : cases) {
        auto answer = caller.call(c.command, c.args);
        // Only the error text is compared. Every case here is expected to fail.
        EXPECT_EQ(answer.error(), c.error) << c.command << " " << c.args.dump();
    }
    // A bytes payload is refused when a keyed value is needed, even though `path` was never looked
    // at.
    EXPECT_EQ(caller.call_bytes("dirname", {1, 2}).error(),
              "invalid args `path` for command `dirname`: command dirname expected a value for key path but the IPC "
              "call used a bytes payload");
}

TEST_F(PathFamily, PublishesTheSeparatorScript) {
    // The check is for a substring, so it holds whatever else the script contains besides the
    // separator `/` and the delimiter `:`.
    EXPECT_EQ(family->name(), "path");
    ASSERT_EQ(family->page_scripts().size(), 1u);
    EXPECT_NE(family->page_scripts().front().find("sep: '/', delimiter: ':'"), std::string_view::npos);
}

}  // namespace
}  // namespace shell
