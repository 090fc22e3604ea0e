/*
 * Resolves a program name to an absolute executable path, as a shell's PATH lookup does.
 * find_program takes the search path from PATH, or from the system default through confstr.
 * find_program_in walks that path entry by entry and returns the first regular file this process
 * may execute. If none is found, it returns an error naming the program.
 */
#include "open_external/find_program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace open_external {

namespace {

bool is_executable_file(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to an executable regular file passes. access checks
    // execute permission.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

base::Error not_found(std::string_view name) {
    std::string message(name);
    message.append(" not found in the search path");
    return base::Error{std::move(message)};
}

std::string default_search_path() {
    // A null buffer asks confstr for the size needed, including the terminating NUL. 0 means no
    // value, so a fixed fallback is used.
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return "/usr/bin:/bin";
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    // Drops the NUL that confstr wrote at size - 1.
    path.resize(size - 1);
    return path;
}

}  // namespace

base::Result<std::string> find_program_in(std::string_view name, std::string_view search_path) {
    if (name.empty()) return not_found(name);
    // A name with a slash is never searched: "/bin/sh" is checked directly and "bin/sh" is
    // refused.
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        if (name.front() == '/' && is_executable_file(path)) return path;
        return not_found(name);
    }
    while (true) {
        // Takes the entries between colons. For example, "/usr/bin::rel:/bin" tries only /usr/bin
        // and /bin; the empty and relative entries are skipped.
        const auto colon = search_path.find(':');
        const auto directory = search_path.substr(0, colon);
        if (!directory.empty() && directory.front() == '/') {
            std::string candidate(directory);
            if (candidate.back() != '/') candidate += '/';
            candidate.append(name);
            if (is_executable_file(candidate)) return candidate;
        }
        // The last entry has no colon after it, so the loop ends once that entry is checked.
        if (colon == std::string_view::npos) break;
        search_path.remove_prefix(colon + 1);
    }
    return not_found(name);
}

base::Result<std::string> find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path != nullptr) return find_program_in(name, path);
    return find_program_in(name, default_search_path());
}

}  // namespace open_external
