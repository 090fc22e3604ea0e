#pragma once

// Finding a program by name the way a shell would, so that the opener can be
// started by absolute path (no search happens after forking).

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace open_external {

// Searches PATH (the system's default search path when PATH is unset).
base::Result<std::string> find_program(std::string_view name);

// Searches the colon-separated `search_path`. Only absolute directories count:
// an empty or relative entry would make the result depend on the working
// directory. A name holding "/" is taken as it is when it is absolute.
// Answers the path of the first executable regular file.
base::Result<std::string> find_program_in(std::string_view name, std::string_view search_path);

}  // namespace open_external
