#pragma once

// The system's per-user directories, and the application's own ones: the
// system directory of each kind joined with the bundle identifier.

#include "base/result.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class BaseDirectory {
    config,
    data,
    local_data,
    cache,
    log,
    home,
    temp,
    audio,
    document,
    download,
    picture,
    public_share,
    video,
    desktop,
    templates,
    font,
    runtime,
    executable,  // where the user's own programs go
    resource,    // where the running program's files lie beside it
};

struct DirectoryEnvironment {
    // Inputs a test can pin down; by default read from the process.
    std::optional<std::string> home;
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> xdg_cache_home;
    std::optional<std::string> xdg_state_home;
    std::optional<std::string> xdg_runtime_dir;
    std::optional<std::string> xdg_bin_home;
    std::optional<std::string> tmpdir;
    // The entries of the user's user-dirs.dirs, by name ("XDG_MUSIC_DIR"),
    // with $HOME already put in.
    std::map<std::string, std::string, std::less<>> user_dirs;
    // The absolute path of the running program.
    std::optional<std::string> executable_path;
    bool macos = false;

    static DirectoryEnvironment of_this_process();
};

// The entries of a user-dirs.dirs file: lines XDG_<NAME>_DIR="$HOME/sub" or
// XDG_<NAME>_DIR="/absolute". Lines of any other form are skipped.
std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text, std::string_view home);

// The system's directory of that kind, or why it cannot be given: the kind
// does not exist on this platform, or the user's setup does not name one.
base::Result<std::string> locate_system_directory(BaseDirectory kind, const DirectoryEnvironment& env);

// The system's directory of that kind, or nothing when it cannot be known.
std::optional<std::string> system_directory(BaseDirectory kind, const DirectoryEnvironment& env);

// Whether the application has its own directory of that kind: config, data,
// local data, cache and log.
bool has_app_directory(BaseDirectory kind);

// The application's directory of that kind: the system's directory joined
// with the identifier.
base::Result<std::string> locate_app_directory(BaseDirectory kind, std::string_view identifier,
                                               const DirectoryEnvironment& env);
std::optional<std::string> app_directory(BaseDirectory kind, std::string_view identifier,
                                         const DirectoryEnvironment& env);

}  // namespace shell
