/*
 * Works out per-user base directories from a snapshot of the environment, then the application's
 * own directories inside them. of_this_process fills a DirectoryEnvironment from the process's
 * variables, and from the password database when HOME is unset or empty. system_directory picks
 * the macOS Library folder, or the XDG variable with its fallback under home, and app_directory
 * appends the identifier to that result. Each path must be absolute before it is used, and a
 * missing piece yields nothing rather than a guess.
 */
#include "shell/families/app_dirs.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace shell {

namespace {

// An unset variable and an empty one are both treated as absent, so an empty HOME falls through to
// the password database.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// XDG base directories must be absolute; a relative value is ignored.
std::optional<std::string> absolute(const std::optional<std::string>& path) {
    if (path && path->starts_with('/')) return path;
    return std::nullopt;
}

// A separator is added only when base lacks one: ("/home/u", ".config") gives "/home/u/.config",
// and ("/", "x") gives "/x".
std::string join(std::string_view base, std::string_view leaf) {
    std::string path(base);
    if (!path.ends_with('/')) path.push_back('/');
    path.append(leaf);
    return path;
}

}  // namespace

DirectoryEnvironment DirectoryEnvironment::of_this_process() {
    DirectoryEnvironment env;
    env.home = variable("HOME");
    // The password entry is used only when it has a directory; otherwise home stays empty, and
    // every home-based kind then yields nothing.
    if (!env.home) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            env.home = std::string(entry->pw_dir);
        }
    }
    env.xdg_config_home = variable("XDG_CONFIG_HOME");
    env.xdg_data_home = variable("XDG_DATA_HOME");
    env.xdg_cache_home = variable("XDG_CACHE_HOME");
    env.xdg_state_home = variable("XDG_STATE_HOME");
    env.tmpdir = variable("TMPDIR");
#ifdef __APPLE__
    env.macos = true;
#endif
    return env;
}

std::optional<std::string> system_directory(BaseDirectory kind, const DirectoryEnvironment& env) {
    // A relative HOME counts as no home at all, so every kind but temp then yields nothing.
    const auto home = absolute(env.home);
    auto under_home = [&](std::string_view leaf) -> std::optional<std::string> {
        if (!home) return std::nullopt;
        return join(*home, leaf);
    };
    // An XDG value that is set but relative is skipped: XDG_CONFIG_HOME="cfg" with HOME=/home/u
    // gives /home/u/.config.
    auto xdg = [&](const std::optional<std::string>& value, std::string_view fallback) {
        if (auto set = absolute(value)) return set;
        return under_home(fallback);
    };

    switch (kind) {
    case BaseDirectory::home: return home;
    case BaseDirectory::temp: return absolute(env.tmpdir).value_or("/tmp");
    case BaseDirectory::config:
        return env.macos ? under_home("Library/Application Support") : xdg(env.xdg_config_home, ".config");
    case BaseDirectory::data:
    case BaseDirectory::local_data:
        return env.macos ? under_home("Library/Application Support") : xdg(env.xdg_data_home, ".local/share");
    case BaseDirectory::cache: return env.macos ? under_home("Library/Caches") : xdg(env.xdg_cache_home, ".cache");
    case BaseDirectory::log:
        // Logs are state on Linux; macOS keeps them in the user's Logs folder.
        return env.macos ? under_home("Library/Logs") : xdg(env.xdg_state_home, ".local/state");
    }
    return std::nullopt;
}

std::optional<std::string> app_directory(BaseDirectory kind, std::string_view identifier,
                                         const DirectoryEnvironment& env) {
    switch (kind) {
    case BaseDirectory::config:
    case BaseDirectory::data:
    case BaseDirectory::local_data:
    case BaseDirectory::cache:
    case BaseDirectory::log: {
        auto base = system_directory(kind, env);
        if (!base) return std::nullopt;
        return join(*base, identifier);
    }
    case BaseDirectory::home:
    case BaseDirectory::temp: break;
    }
    return std::nullopt;
}

}  // namespace shell
