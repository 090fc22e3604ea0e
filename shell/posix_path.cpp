/*
 * Works on path text alone. fold splits a path at the separator, drops empty and "." segments and
 * applies "..", and glue rejoins what is kept. normalize, join and resolve wrap that pair and put
 * back the leading or trailing separator it loses. dirname, basename and extname only cut the text
 * at its last separator or dot.
 */
#include "shell/posix_path.hpp"

namespace shell::posix_path {

namespace {

// The segments of `path` with "." dropped and ".." applied. A relative path
// keeps the ".." that climb above its start; an absolute one stops at the root.
std::vector<std::string_view> fold(std::string_view path, bool absolute) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    // The loop runs while start <= size so that the text after the last separator is still read:
    // "a/b" yields "a", then "b".
    while (start <= path.size()) {
        std::size_t end = path.find(k_separator, start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." cancels the segment before it unless that one is a kept "..". So the relative
            // "../.." stays "../..", while the absolute "/.." drops it and stays at the root.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    return kept;
}

std::string glue(const std::vector<std::string_view>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text.push_back(k_separator);
        text.append(parts[i]);
    }
    return text;
}

// The last part of the path, trailing separators left off.
std::string_view last_part(std::string_view path) {
    while (!path.empty() && path.back() == k_separator) path.remove_suffix(1);
    const auto slash = path.rfind(k_separator);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == k_separator; }

std::string normalize(std::string_view path) {
    if (path.empty()) return ".";
    const bool absolute = is_absolute(path);
    const bool trailing = path.back() == k_separator;
    std::string folded = glue(fold(path, absolute));
    // Everything folded away: "a/.." gives "." and "a/../" gives "./", which keeps the trailing
    // separator.
    if (folded.empty()) {
        if (absolute) return "/";
        return trailing ? "./" : ".";
    }
    if (trailing) folded.push_back(k_separator);
    return absolute ? "/" + folded : folded;
}

std::string join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined.push_back(k_separator);
        joined.append(part);
    }
    return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
    // Only the parts from the last absolute one on count. They are found
    // first and appended after, so the work stays linear in the input.
    std::size_t first = 0;
    bool absolute = false;
    // Scans from the end for the last absolute part. With "a", "/b", "c" the work starts at "/b",
    // and cwd is ignored.
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (is_absolute(parts[i])) {
            first = i;
            absolute = true;
            break;
        }
    }
    std::string combined;
    if (!absolute) {
        // With no absolute part, cwd goes in front, and cwd's own leading separator decides
        // whether the result is absolute.
        combined.append(cwd).push_back(k_separator);
        absolute = is_absolute(cwd);
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        combined.append(parts[i]).push_back(k_separator);
    }
    std::string folded = glue(fold(combined, absolute));
    if (absolute) return "/" + folded;
    return folded.empty() ? "." : folded;
}

std::string dirname(std::string_view path) {
    if (path.empty()) return ".";
    const bool absolute = is_absolute(path);
    while (!path.empty() && path.back() == k_separator) path.remove_suffix(1);
    const auto slash = path.rfind(k_separator);
    // Only a path made of separators, such as "///", strips to nothing here and gives "/". A bare
    // name such as "a" gives ".".
    if (slash == std::string_view::npos) return absolute ? "/" : ".";
    path = path.substr(0, slash);
    while (!path.empty() && path.back() == k_separator) path.remove_suffix(1);
    // The last separator was the leading one: "/a" and "//a" both give "/".
    if (path.empty()) return "/";
    return std::string(path);
}

std::string basename(std::string_view path, std::string_view ext) {
    const std::string_view base = last_part(path);
    // The extension is cut only when something is left: basename("a.txt", ".txt") is "a", but
    // basename(".txt", ".txt") stays ".txt".
    if (!ext.empty() && base.size() > ext.size() && base.ends_with(ext)) {
        return std::string(base.substr(0, base.size() - ext.size()));
    }
    return std::string(base);
}

std::string extname(std::string_view path) {
    const std::string_view base = last_part(path);
    const auto dot = base.rfind('.');
    // A leading dot does not start an extension, so ".profile" gives "" while "a.b.c" gives ".c".
    // ".." needs its own test because its last dot is at 1, not 0.
    if (dot == std::string_view::npos || dot == 0 || base == "..") return "";
    return std::string(base.substr(dot));
}

}  // namespace shell::posix_path
