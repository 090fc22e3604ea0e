// What the application family answers, and where the application's own
// directories are.

#include "manifest/app_manifest.hpp"
#include "shell/app_dirs.hpp"
#include "shell/families/app_family.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

// Name and version come from the package identity built for version "1.0.0"; the identifier comes
// from the manifest. Both must have built before either is dereferenced.
TEST(AppFamily, AnswersTheIdentityOfTheApplication) {
    auto manifest = manifest::build_app_manifest();
    auto identity = manifest::build_package_identity("1.0.0");
    ASSERT_TRUE(manifest && identity);
    EXPECT_EQ(app_name(*identity), "Orvane");
    EXPECT_EQ(app_version(*identity), "1.0.0");
    EXPECT_EQ(app_identifier(*manifest), "com.qelt.orvane.desktop");
}

// expected is empty when no directory can be given for that environment and kind.
struct DirectoryCase {
    const char* name;
    DirectoryEnvironment env;
    BaseDirectory kind;
    std::optional<std::string> expected;
};

// An environment with only the home directory set, giving the Linux layout.
DirectoryEnvironment linux_home(std::string home) {
    DirectoryEnvironment env;
    env.home = std::move(home);
    return env;
}

// Sets the XDG data and cache overrides; an empty optional leaves that override unset.
DirectoryEnvironment with_xdg(DirectoryEnvironment env, std::optional<std::string> data,
                              std::optional<std::string> cache) {
    env.xdg_data_home = std::move(data);
    env.xdg_cache_home = std::move(cache);
    return env;
}

// The Linux environment with the macos flag set, which switches to the Library layout.
DirectoryEnvironment mac_home(std::string home) {
    DirectoryEnvironment env = linux_home(std::move(home));
    env.macos = true;
    return env;
}

class AppDirectory : public testing::TestWithParam<DirectoryCase> {};

// The result is the base directory for the kind, with the identifier as its last component.
TEST_P(AppDirectory, IsTheSystemDirectoryJoinedWithTheIdentifier) {
    const auto& c = GetParam();
    EXPECT_EQ(app_directory(c.kind, "com.qelt.orvane.desktop", c.env), c.expected);
}

// Includes the leading slash, so each expectation is just the base path followed by this.
const std::string id = "/com.qelt.orvane.desktop";

// On Linux, data and local data share one directory, and log lives under .local/state. An absolute
// XDG path replaces the home-based one, but a relative one is ignored. A trailing slash on home is
// not doubled. No home or a relative home gives nothing. The home kind has no per-application
// directory.
INSTANTIATE_TEST_SUITE_P(
    Dirs, AppDirectory,
    testing::Values(
        DirectoryCase{"linux_config", linux_home("/home/u"), BaseDirectory::config, "/home/u/.config" + id},
        DirectoryCase{"linux_data", linux_home("/home/u"), BaseDirectory::data, "/home/u/.local/share" + id},
        DirectoryCase{"linux_local_data", linux_home("/home/u"), BaseDirectory::local_data,
                      "/home/u/.local/share" + id},
        DirectoryCase{"linux_cache", linux_home("/home/u"), BaseDirectory::cache, "/home/u/.cache" + id},
        DirectoryCase{"linux_log", linux_home("/home/u"), BaseDirectory::log, "/home/u/.local/state" + id},
        DirectoryCase{"xdg_overrides", with_xdg(linux_home("/home/u"), "/xdg/data", "/xdg/cache"), BaseDirectory::data,
                      "/xdg/data" + id},
        DirectoryCase{"relative_xdg_is_ignored", with_xdg(linux_home("/home/u"), "rel/data", std::nullopt),
                      BaseDirectory::data, "/home/u/.local/share" + id},
        DirectoryCase{"trailing_slash_home", linux_home("/home/u/"), BaseDirectory::cache, "/home/u/.cache" + id},
        DirectoryCase{"no_home", DirectoryEnvironment{}, BaseDirectory::data, std::nullopt},
        DirectoryCase{"relative_home", linux_home("home/u"), BaseDirectory::data, std::nullopt},
        DirectoryCase{"mac_data", mac_home("/Users/u"), BaseDirectory::data,
                      "/Users/u/Library/Application Support" + id},
        DirectoryCase{"mac_cache", mac_home("/Users/u"), BaseDirectory::cache, "/Users/u/Library/Caches" + id},
        DirectoryCase{"mac_log", mac_home("/Users/u"), BaseDirectory::log, "/Users/u/Library/Logs" + id},
        DirectoryCase{"home_is_not_per_app", linux_home("/home/u"), BaseDirectory::home, std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace shell
