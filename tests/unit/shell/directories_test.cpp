// Where each directory kind a page may ask for lies, on Linux and on macOS,
// and why a kind that cannot be given is refused.

#include "manifest/app_manifest.hpp"
#include "shell/app_dirs.hpp"
#include "shell/families/path_family.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// Searches k_directory_kinds linearly by name. An unknown name throws, which gtest reports as a
// failure, rather than yielding some other kind.
const DirectoryKind& kind_named(std::string_view name) {
    for (const DirectoryKind& kind : k_directory_kinds) {
        if (kind.name == name) return kind;
    }
    throw std::logic_error("no directory kind " + std::string(name));
}

// The user directories have non-English names, and the download directory lies outside home, so
// the results show these values used as read rather than rebuilt from home. No tmpdir or
// XDG_*_HOME is set, so those fall back to their defaults.
DirectoryEnvironment linux_env() {
    DirectoryEnvironment env;
    env.home = "/home/u";
    env.xdg_runtime_dir = "/run/user/1000";
    env.executable_path = "/opt/app/bin/app";
    env.user_dirs = {{"XDG_MUSIC_DIR", "/home/u/Musik"},
                     {"XDG_DOCUMENTS_DIR", "/home/u/Dokumente"},
                     {"XDG_DOWNLOAD_DIR", "/srv/downloads"},
                     {"XDG_PICTURES_DIR", "/home/u/Bilder"},
                     {"XDG_PUBLICSHARE_DIR", "/home/u/Öffentlich"},
                     {"XDG_VIDEOS_DIR", "/home/u/Videos"},
                     {"XDG_DESKTOP_DIR", "/home/u/Schreibtisch"},
                     {"XDG_TEMPLATES_DIR", "/home/u/Vorlagen"}};
    return env;
}

// The macos flag selects the Library layout. The trailing slash of tmpdir is gone in the expected
// temp path. No user_dirs are given.
DirectoryEnvironment mac_env() {
    DirectoryEnvironment env;
    env.home = "/Users/u";
    env.tmpdir = "/var/folders/xy/T/";
    env.executable_path = "/Applications/Orvane.app/Contents/MacOS/orvane_desktop";
    env.macos = true;
    return env;
}

// When ok is false, expected holds only the reason that check appends to the fixed error prefix.
struct KindCase {
    std::string kind;
    std::string expected;  // the path, or a piece of the error
    bool ok = true;
};

void check(const DirectoryEnvironment& env, const std::vector<KindCase>& cases) {
    // Fields in order are the app identifier, the environment and a callback giving the current
    // directory. An empty relative path asks for the directory itself.
    const PathSources sources{"com.qelt.orvane.desktop", env, [] { return std::string("/cwd"); }};
    for (const auto& c : cases) {
        auto path = resolve_directory(kind_named(c.kind), "", sources);
        if (c.ok) {
            ASSERT_TRUE(path) << c.kind << ": " << path.error();
            EXPECT_EQ(*path, c.expected) << c.kind;
        } else {
            // gtest builds the message only when ASSERT_FALSE fails, that is when path holds a
            // value, so *path is read only then.
            ASSERT_FALSE(path) << c.kind << " gave " << *path;
            EXPECT_EQ(path.error(), "cannot resolve the `" + c.kind + "` directory: " + c.expected);
        }
    }
}

TEST(Directories, EveryKindOnLinux) {
    // data and local_data share ~/.local/share. resource is the executable's own directory,
    // app_log lies under ~/.local/state, and each app_ kind appends the identifier to its base.
    check(linux_env(), {
                           {"audio", "/home/u/Musik"},
                           {"cache", "/home/u/.cache"},
                           {"config", "/home/u/.config"},
                           {"data", "/home/u/.local/share"},
                           {"local_data", "/home/u/.local/share"},
                           {"document", "/home/u/Dokumente"},
                           {"download", "/srv/downloads"},
                           {"picture", "/home/u/Bilder"},
                           {"public", "/home/u/Öffentlich"},
                           {"video", "/home/u/Videos"},
                           {"resource", "/opt/app/bin"},
                           {"temp", "/tmp"},
                           {"app_config", "/home/u/.config/com.qelt.orvane.desktop"},
                           {"app_data", "/home/u/.local/share/com.qelt.orvane.desktop"},
                           {"app_local_data", "/home/u/.local/share/com.qelt.orvane.desktop"},
                           {"app_cache", "/home/u/.cache/com.qelt.orvane.desktop"},
                           {"app_log", "/home/u/.local/state/com.qelt.orvane.desktop"},
                           {"desktop", "/home/u/Schreibtisch"},
                           {"executable", "/home/u/.local/bin"},
                           {"font", "/home/u/.local/share/fonts"},
                           {"home", "/home/u"},
                           {"runtime", "/run/user/1000"},
                           {"template", "/home/u/Vorlagen"},
                       });
}

TEST(Directories, EveryKindOnMacOS) {
    // config, data and local_data all map to Application Support, and video maps to Movies.
    // resource is the Resources directory beside the executable's MacOS directory. executable,
    // runtime and template are refused with one reason.
    check(mac_env(), {
                         {"audio", "/Users/u/Music"},
                         {"cache", "/Users/u/Library/Caches"},
                         {"config", "/Users/u/Library/Application Support"},
                         {"data", "/Users/u/Library/Application Support"},
                         {"local_data", "/Users/u/Library/Application Support"},
                         {"document", "/Users/u/Documents"},
                         {"download", "/Users/u/Downloads"},
                         {"picture", "/Users/u/Pictures"},
                         {"public", "/Users/u/Public"},
                         {"video", "/Users/u/Movies"},
                         {"resource", "/Applications/Orvane.app/Contents/Resources"},
                         {"temp", "/var/folders/xy/T"},
                         {"app_config", "/Users/u/Library/Application Support/com.qelt.orvane.desktop"},
                         {"app_data", "/Users/u/Library/Application Support/com.qelt.orvane.desktop"},
                         {"app_local_data", "/Users/u/Library/Application Support/com.qelt.orvane.desktop"},
                         {"app_cache", "/Users/u/Library/Caches/com.qelt.orvane.desktop"},
                         {"app_log", "/Users/u/Library/Logs/com.qelt.orvane.desktop"},
                         {"desktop", "/Users/u/Desktop"},
                         {"executable", "there is no such directory on macOS", false},
                         {"font", "/Users/u/Library/Fonts"},
                         {"home", "/Users/u"},
                         {"runtime", "there is no such directory on macOS", false},
                         {"template", "there is no such directory on macOS", false},
                     });
}

// The trailing slash of the data home is dropped when it is joined. font follows the data home,
// bin home gives executable, and tmpdir replaces /tmp.
TEST(Directories, XdgVariablesWinOverTheHomeDefaults) {
    DirectoryEnvironment env = linux_env();
    env.xdg_config_home = "/xdg/config";
    env.xdg_data_home = "/xdg/data/";
    env.xdg_cache_home = "relative/cache";  // not absolute: ignored
    env.xdg_state_home = "/xdg/state";
    env.xdg_bin_home = "/xdg/bin";
    env.tmpdir = "/scratch";
    check(env, {
                   {"app_config", "/xdg/config/com.qelt.orvane.desktop"},
                   {"app_data", "/xdg/data/com.qelt.orvane.desktop"},
                   {"app_cache", "/home/u/.cache/com.qelt.orvane.desktop"},
                   {"app_log", "/xdg/state/com.qelt.orvane.desktop"},
                   {"font", "/xdg/data/fonts"},
                   {"executable", "/xdg/bin"},
                   {"temp", "/scratch"},
               });
}

TEST(Directories, WhatTheUserHasNotSetIsRefusedWithTheReason) {
    DirectoryEnvironment env = linux_env();
    // A user directory set to home itself counts as unset. The reason names the variable expected
    // in user-dirs.dirs, while desktop alone falls back to ~/Desktop.
    env.user_dirs = {{"XDG_MUSIC_DIR", "/home/u"}};  // set to home: switched off
    env.xdg_runtime_dir.reset();
    env.executable_path.reset();
    check(env, {
                   {"audio", "the user's user-dirs.dirs sets no XDG_MUSIC_DIR", false},
                   {"download", "the user's user-dirs.dirs sets no XDG_DOWNLOAD_DIR", false},
                   {"template", "the user's user-dirs.dirs sets no XDG_TEMPLATES_DIR", false},
                   {"desktop", "/home/u/Desktop"},  // the one user directory with a default
                   {"runtime", "XDG_RUNTIME_DIR is not set to an absolute path", false},
                   {"resource", "the running program's own path is unknown", false},
               });

    DirectoryEnvironment homeless;
    // A default environment with a relative HOME makes every home-based kind fail with the same
    // reason. temp does not depend on home, so it still gives /tmp.
    homeless.home = "home/u";
    check(homeless, {
                        {"home", "the home directory is unknown (HOME is not an absolute path)", false},
                        {"app_data", "the home directory is unknown (HOME is not an absolute path)", false},
                        {"desktop", "the home directory is unknown (HOME is not an absolute path)", false},
                        {"temp", "/tmp"},
                    });
}

TEST(Directories, APathIsJoinedOntoTheDirectoryButMustBeRelative) {
    const PathSources sources{"com.qelt.orvane.desktop", linux_env(), [] { return std::string("/cwd"); }};
    const auto& app_data = kind_named("app_data");
    // Joining normalizes the path: "." and empty segments vanish, ".." removes the segment before
    // it and a trailing slash is dropped, so "a/./b//../c/" ends as "a/c".
    EXPECT_EQ(*resolve_directory(app_data, "logs/today.txt", sources),
              "/home/u/.local/share/com.qelt.orvane.desktop/logs/today.txt");
    EXPECT_EQ(*resolve_directory(app_data, "a/./b//../c/", sources),
              "/home/u/.local/share/com.qelt.orvane.desktop/a/c");
    // A ".." is resolved rather than refused, and here it leads out of the app's own directory up
    // to ~/.local/share.
    EXPECT_EQ(*resolve_directory(app_data, "..", sources), "/home/u/.local/share");
    auto absolute = resolve_directory(app_data, "/etc/passwd", sources);
    ASSERT_FALSE(absolute);
    EXPECT_EQ(absolute.error(), "the path under the `app_data` directory must be relative: /etc/passwd");
}

TEST(Directories, TheAppsOwnDirectoriesEndInItsIdentifier) {
    // The identifier comes from the built manifest, and it equals the one the other tests write
    // out.
    auto manifest = manifest::build_app_manifest();
    ASSERT_TRUE(manifest);
    const PathSources sources{manifest->identifier, linux_env(), [] { return std::string("/"); }};
    EXPECT_EQ(*resolve_directory(kind_named("app_data"), "", sources), "/home/u/.local/share/com.qelt.orvane.desktop");
    EXPECT_EQ(*resolve_directory(kind_named("app_config"), "", sources), "/home/u/.config/com.qelt.orvane.desktop");
}

TEST(UserDirs, ReadsTheTwoWrittenFormsAndSkipsTheRest) {
    // Spaces around the name and "=", a trailing CR and a trailing slash are all removed, \"
    // inside quotes becomes a quote, and "$HOME" alone gives home. OTHER and a line without "="
    // are absent from the result.
    const std::string text =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "  XDG_DOWNLOAD_DIR = \"/data/dl/\"  \r\n"
        "XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"\"\n"
        "XDG_VIDEOS_DIR=\"$HOME\"\n"
        "XDG_PICTURES_DIR=$HOME/Pictures\n"        // unquoted: skipped
        "XDG_TEMPLATES_DIR=\"~/Templates\"\n"      // neither form: skipped
        "XDG_PUBLICSHARE_DIR=\"$HOMEX/Public\"\n"  // not $HOME/: skipped
        "OTHER=\"/x\"\n"
        "XDG_DOCUMENTS_DIR\n";
    // The result maps each variable name to its absolute path, and the second argument supplies
    // home for the $HOME form.
    const auto entries = parse_user_dirs(text, "/home/u");
    const std::map<std::string, std::string, std::less<>> expected = {
        {"XDG_DESKTOP_DIR", "/home/u/Desktop"},
        {"XDG_DOWNLOAD_DIR", "/data/dl"},
        {"XDG_MUSIC_DIR", "/home/u/My \"Music\""},
        {"XDG_VIDEOS_DIR", "/home/u"},
    };
    EXPECT_EQ(entries, expected);
    // Without a home directory, the $HOME form means nothing.
    EXPECT_EQ(parse_user_dirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "").size(), 0u);
}

}  // namespace
}  // namespace shell
