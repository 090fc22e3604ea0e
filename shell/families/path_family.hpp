#pragma once

// The path family: the system's and the application's directories, and
// path text helpers with POSIX rules.

#include "base/result.hpp"
#include "bridge/command_family.hpp"
#include "shell/app_dirs.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// A directory a page may ask for, by number or by name.
struct DirectoryKind {
    std::uint64_t number;
    std::string_view name;
    BaseDirectory base;
    bool per_app;  // the system's directory joined with the identifier
};

inline constexpr std::array<DirectoryKind, 23> k_directory_kinds{{
    {1, "audio", BaseDirectory::audio, false},
    {2, "cache", BaseDirectory::cache, false},
    {3, "config", BaseDirectory::config, false},
    {4, "data", BaseDirectory::data, false},
    {5, "local_data", BaseDirectory::local_data, false},
    {6, "document", BaseDirectory::document, false},
    {7, "download", BaseDirectory::download, false},
    {8, "picture", BaseDirectory::picture, false},
    {9, "public", BaseDirectory::public_share, false},
    {10, "video", BaseDirectory::video, false},
    {11, "resource", BaseDirectory::resource, false},
    {12, "temp", BaseDirectory::temp, false},
    {13, "app_config", BaseDirectory::config, true},
    {14, "app_data", BaseDirectory::data, true},
    {15, "app_local_data", BaseDirectory::local_data, true},
    {16, "app_cache", BaseDirectory::cache, true},
    {17, "app_log", BaseDirectory::log, true},
    {18, "desktop", BaseDirectory::desktop, false},
    {19, "executable", BaseDirectory::executable, false},
    {20, "font", BaseDirectory::font, false},
    {21, "home", BaseDirectory::home, false},
    {22, "runtime", BaseDirectory::runtime, false},
    {23, "template", BaseDirectory::templates, false},
}};

struct PathSources {
    std::string identifier;  // the application's bundle identifier
    DirectoryEnvironment directories;
    // The process's working directory, against which `resolve` starts.
    std::function<std::string()> current_directory;
};

// The absolute path of a directory kind, with `path` (relative) joined on.
base::Result<std::string> resolve_directory(const DirectoryKind& kind, std::string_view path,
                                            const PathSources& sources);

std::unique_ptr<bridge::CommandFamily> make_path_family(PathSources sources);

// The family as the shell registers it: this process's directories and
// working directory.
std::unique_ptr<bridge::CommandFamily> make_path_family(std::string identifier);

}  // namespace shell
