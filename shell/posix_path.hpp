#pragma once

// Path text with POSIX rules: "/" separates, a leading "/" makes a path
// absolute, "." and ".." name the same and the parent directory. These look
// at the text only, never at the file system.

#include <string>
#include <string_view>
#include <vector>

namespace shell::posix_path {

inline constexpr char k_separator = '/';
inline constexpr char k_delimiter = ':';

bool is_absolute(std::string_view path);

// Folds repeated separators, "." and "..", keeping a trailing separator;
// "" becomes ".".
std::string normalize(std::string_view path);

// The non-empty parts joined with "/" and normalized; nothing becomes ".".
std::string join(const std::vector<std::string>& parts);

// The parts taken right to left until one is absolute, on top of `cwd`;
// normalized, with no trailing separator.
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);

// The path without its last part; "." when there is no directory left.
std::string dirname(std::string_view path);

// The last part, trailing separators ignored; without `ext` when it ends in
// it and is not all of it.
std::string basename(std::string_view path, std::string_view ext = {});

// The last part's extension from its last "." on; "" when it has no dot or
// the only dot leads it (".profile"), and for "..".
std::string extname(std::string_view path);

}  // namespace shell::posix_path
