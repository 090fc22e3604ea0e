/*
 * Finds this process's executable path and reports "app" when the executable lies directly inside
 * a macOS bundle's Contents/MacOS folder, and nothing otherwise.
 */
#include "shell/families/bundle_type.hpp"

#include <filesystem>
#include <system_error>

#ifdef __APPLE__
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>
#endif

namespace shell {

namespace {

std::string executable_path() {
#ifdef __APPLE__
    std::uint32_t size = 0;
    // The first call, with no buffer, only reports the size needed; the extra zeroed byte keeps
    // the path terminated.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
    std::error_code error;
    auto resolved = std::filesystem::canonical(buffer.data(), error);
    return error ? std::string(buffer.data()) : resolved.string();
#else
    std::error_code error;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable /proc/self/exe yields an empty path, which never holds the bundle marker.
    return error ? std::string() : resolved.string();
#endif
}

}  // namespace

std::optional<std::string> bundle_type_of_executable(std::string_view executable_path) {
    // The bundle's own layout, with a non-empty bundle name before ".app".
    constexpr std::string_view marker = ".app/Contents/MacOS/";
    const auto at = executable_path.find(marker);
    // Only the first occurrence of the marker is checked. "/A/Foo.app/Contents/MacOS/Foo" yields
    // "app"; "/.app/Contents/MacOS/Foo" and ".../MacOS/bin/Foo" yield nothing.
    if (at == std::string_view::npos || at == 0 || executable_path[at - 1] == '/') return std::nullopt;
    const std::string_view rest = executable_path.substr(at + marker.size());
    if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
    return "app";
}

std::optional<std::string> bundle_type_of_this_program() { return bundle_type_of_executable(executable_path()); }

}  // namespace shell
