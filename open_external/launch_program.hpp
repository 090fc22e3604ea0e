#pragma once

// The names a page may give as `with`, and the application each stands for.

#include "base/result.hpp"

#include <span>
#include <string_view>

namespace open_external {

struct LaunchProgram {
    std::string_view name;         // as accepted, in lower case
    std::string_view application;  // handed to the opener unchanged
};

std::span<const LaunchProgram> launch_programs();

// The application for `with`, which is lower-cased as a whole (full Unicode
// lower-casing, root locale, no trimming) before the comparison. Refuses with
// "invalid args `with` for command `open`: unknown program {with as sent}".
base::Result<std::string_view> launch_program_for(std::string_view with);

}  // namespace open_external
