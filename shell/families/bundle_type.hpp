#pragma once

// How the running program was packaged, as the application family reports
// it: "app" when the executable sits in a macOS application bundle
// (Name.app/Contents/MacOS/), nothing for a plain build.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

std::optional<std::string> bundle_type_of_executable(std::string_view executable_path);

// The bundle type of this process's own executable.
std::optional<std::string> bundle_type_of_this_program();

}  // namespace shell
