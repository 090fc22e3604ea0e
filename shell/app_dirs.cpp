/*
 * Finds the user's standard directories on Linux and macOS. of_this_process takes a single
 * snapshot of the environment: HOME or the password entry, the XDG variables, TMPDIR, the
 * program's own path and, on Linux, the parsed user-dirs.dirs. locate_system_directory answers
 * from that snapshot alone, so a hand-built DirectoryEnvironment gives the same answers without
 * touching the process. locate_app_directory appends an identifier to the system directory for the
 * kinds that have an application directory. The optional-returning wrappers drop the error text.
 */
#include "shell/app_dirs.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace shell {

namespace {

// An empty value counts as unset, so HOME="" falls back to the password entry and
// XDG_CACHE_HOME="" to ~/.cache.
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

// Exactly one slash goes between the parts: join("/home/u/", "x") and join("/home/u", "x") both
// give /home/u/x. An empty leaf leaves a trailing slash.
std::string join(std::string_view base, std::string_view leaf) {
    std::string path(base);
    if (!path.ends_with('/')) path.push_back('/');
    path.append(leaf);
    return path;
}

// A carriage return is trimmed only at the end, so lines of a file with CRLF endings still parse.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The root "/" is kept, and "/home/u//" becomes "/home/u".
std::string strip_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

std::optional<std::string> executable_of_this_process() {
#ifdef __APPLE__
    std::uint32_t size = 0;
    // The call with size 0 fails but stores the needed size, which the second call then fills; the
    // path is cut at its terminator.
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0) return std::nullopt;
    path.resize(path.find('\0'));
    return path;
#else
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A result that fills the whole buffer may be truncated, so it is treated as unknown.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
#endif
}

// "/usr/bin/app" gives "/usr/bin"; "/app", or a path without any slash, gives "/".
std::string parent_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

struct UserDir {
    const char* entry;     // its name in user-dirs.dirs
    const char* mac_leaf;  // under the home directory on macOS, or null
};

// Only these eight kinds are user directories. Videos live under Movies on macOS, and templates
// has no macOS folder.
std::optional<UserDir> user_dir_of(BaseDirectory kind) {
    switch (kind) {
        case BaseDirectory::audio: return UserDir{"XDG_MUSIC_DIR", "Music"};
        case BaseDirectory::document: return UserDir{"XDG_DOCUMENTS_DIR", "Documents"};
        case BaseDirectory::download: return UserDir{"XDG_DOWNLOAD_DIR", "Downloads"};
        case BaseDirectory::picture: return UserDir{"XDG_PICTURES_DIR", "Pictures"};
        case BaseDirectory::public_share: return UserDir{"XDG_PUBLICSHARE_DIR", "Public"};
        case BaseDirectory::video: return UserDir{"XDG_VIDEOS_DIR", "Movies"};
        case BaseDirectory::desktop: return UserDir{"XDG_DESKTOP_DIR", "Desktop"};
        case BaseDirectory::templates: return UserDir{"XDG_TEMPLATES_DIR", nullptr};
        default: return std::nullopt;
    }
}

}  // namespace

// Accepts only lines of the form XDG_..._DIR="value" whose value, once unescaped, starts with
// $HOME or "/". Any other line is skipped, and a repeated key keeps its last value.
std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text, std::string_view home) {
    std::map<std::string, std::string, std::less<>> entries;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (!name.starts_with("XDG_") || !name.ends_with("_DIR")) continue;
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);

        // Backslash escapes stand for the character after them.
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash that ends the value has nothing after it and is kept as itself.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped.push_back(value[i]);
        }
        // Only the two forms the file is written in: "$HOME/..." and "/...".
        const std::string_view written = unescaped;
        std::string path;
        if (written == "$HOME" || written.starts_with("$HOME/")) {
            // Without a home directory a $HOME entry is dropped, so the lookup later takes the
            // fallback or reports the entry as unset.
            if (home.empty()) continue;
            // "$HOME/Music" with home /home/u gives /home/u/Music. A bare "$HOME" gives join(home,
            // "") = /home/u/, which the trailing-slash strip turns back into /home/u.
            path = join(home, written.substr(written.size() > 5 ? 6 : 5));
        } else if (written.starts_with('/')) {
            path = std::string(written);
        } else {
            continue;
        }
        entries[std::string(name)] = strip_trailing_slashes(std::move(path));
    }
    return entries;
}

// The home directory and the XDG variables are read before user-dirs.dirs, because finding the
// config directory and expanding $HOME both need them.
DirectoryEnvironment DirectoryEnvironment::of_this_process() {
    DirectoryEnvironment env;
    env.home = variable("HOME");
    if (!env.home) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            env.home = std::string(entry->pw_dir);
        }
    }
    env.xdg_config_home = variable("XDG_CONFIG_HOME");
    env.xdg_data_home = variable("XDG_DATA_HOME");
    env.xdg_cache_home = variable("XDG_CACHE_HOME");
    env.xdg_state_home = variable("XDG_STATE_HOME");
    env.xdg_runtime_dir = variable("XDG_RUNTIME_DIR");
    env.xdg_bin_home = variable("XDG_BIN_HOME");
    env.tmpdir = variable("TMPDIR");
    env.executable_path = executable_of_this_process();
#ifdef __APPLE__
    env.macos = true;
#else
    // A missing or unreadable file reads as empty text and leaves user_dirs empty.
    if (auto config = system_directory(BaseDirectory::config, env)) {
        std::ifstream file(join(*config, "user-dirs.dirs"));
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A relative HOME is passed as empty, which drops every $HOME entry.
        env.user_dirs = parse_user_dirs(text, absolute(env.home).value_or(""));
    }
#endif
    return env;
}

base::Result<std::string> locate_system_directory(BaseDirectory kind, const DirectoryEnvironment& env) {
    const auto home = absolute(env.home);
    const std::string_view platform = env.macos ? "macOS" : "Linux";
    auto under_home = [&](std::string_view leaf) -> base::Result<std::string> {
        if (!home) return base::Error{"the home directory is unknown (HOME is not an absolute path)"};
        return join(*home, leaf);
    };
    auto xdg = [&](const std::optional<std::string>& value, std::string_view fallback) {
        if (auto set = absolute(value)) return base::Result<std::string>(*set);
        return under_home(fallback);
    };
    auto not_here = [&] { return base::Error{"there is no such directory on " + std::string(platform)}; };

    // On macOS user directories are fixed names under home and user-dirs.dirs is not consulted.
    if (auto user_dir = user_dir_of(kind)) {
        if (env.macos) {
            if (user_dir->mac_leaf == nullptr) return not_here();
            return under_home(user_dir->mac_leaf);
        }
        auto entry = env.user_dirs.find(std::string_view(user_dir->entry));
        // A user directory set to the home directory itself is switched off.
        const bool off = entry != env.user_dirs.end() && home && entry->second == strip_trailing_slashes(*home);
        if (entry != env.user_dirs.end() && !off) return entry->second;
        if (kind == BaseDirectory::desktop) return under_home("Desktop");
        return base::Error{std::string("the user's user-dirs.dirs sets no ") + user_dir->entry};
    }

    switch (kind) {
        case BaseDirectory::home:
            if (!home) return base::Error{"the home directory is unknown (HOME is not an absolute path)"};
            return *home;
        // The temporary directory never fails: TMPDIR if absolute, otherwise /tmp.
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
        case BaseDirectory::font: {
            if (env.macos) return under_home("Library/Fonts");
            // Fonts follow the data directory, so XDG_DATA_HOME=/d gives /d/fonts.
            auto data = locate_system_directory(BaseDirectory::data, env);
            if (!data) return data;
            return join(*data, "fonts");
        }
        case BaseDirectory::runtime:
            if (env.macos) return not_here();
            if (auto dir = absolute(env.xdg_runtime_dir)) return *dir;
            return base::Error{"XDG_RUNTIME_DIR is not set to an absolute path"};
        case BaseDirectory::executable:
            if (env.macos) return not_here();
            return xdg(env.xdg_bin_home, ".local/bin");
        case BaseDirectory::resource: {
            if (!env.executable_path || !env.executable_path->starts_with('/')) {
                return base::Error{"the running program's own path is unknown"};
            }
            // On macOS, /X.app/Contents/MacOS/x gives /X.app/Contents/Resources. On Linux,
            // /opt/x/bin/x gives /opt/x/bin.
            const std::string dir = parent_of(*env.executable_path);
            // A macOS bundle keeps its files in Contents/Resources, beside Contents/MacOS.
            return env.macos ? join(parent_of(dir), "Resources") : dir;
        }
        default: break;
    }
    // Any kind the switch does not handle is reported as absent on this platform.
    return not_here();
}

std::optional<std::string> system_directory(BaseDirectory kind, const DirectoryEnvironment& env) {
    auto found = locate_system_directory(kind, env);
    if (!found) return std::nullopt;
    return std::move(*found);
}

// Only config, data, local_data, cache and log get a directory of the application's own.
bool has_app_directory(BaseDirectory kind) {
    switch (kind) {
        case BaseDirectory::config:
        case BaseDirectory::data:
        case BaseDirectory::local_data:
        case BaseDirectory::cache:
        case BaseDirectory::log: return true;
        default: return false;
    }
}

// The identifier is joined as given; for example, cache with "com.example.app" gives
// ~/.cache/com.example.app on Linux.
base::Result<std::string> locate_app_directory(BaseDirectory kind, std::string_view identifier,
                                               const DirectoryEnvironment& env) {
    if (!has_app_directory(kind)) return base::Error{"the application has no directory of its own of this kind"};
    auto base = locate_system_directory(kind, env);
    if (!base) return base;
    return join(*base, identifier);
}

std::optional<std::string> app_directory(BaseDirectory kind, std::string_view identifier,
                                         const DirectoryEnvironment& env) {
    auto found = locate_app_directory(kind, identifier, env);
    if (!found) return std::nullopt;
    return std::move(*found);
}

}  // namespace shell
