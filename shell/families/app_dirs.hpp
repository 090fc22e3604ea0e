#pragma once

// The system's per-user directories, and the application's own ones: the
// system directory of each kind joined with the bundle identifier.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class BaseDirectory { config, data, local_data, cache, log, home, temp };

struct DirectoryEnvironment {
    // Inputs a test can pin down; by default read from the process.
    std::optional<std::string> home;
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> xdg_cache_home;
    std::optional<std::string> xdg_state_home;
    std::optional<std::string> tmpdir;
    bool macos = false;

    static DirectoryEnvironment of_this_process();
};

// The system's directory of that kind, or nothing when it cannot be known.
std::optional<std::string> system_directory(BaseDirectory kind, const DirectoryEnvironment& env);

// The application's directory of that kind: config, data, local data, cache
// and log are the system's directory joined with the identifier.
std::optional<std::string> app_directory(BaseDirectory kind, std::string_view identifier,
                                         const DirectoryEnvironment& env);

}  // namespace shell
