#pragma once

// Unicode-aware lower-casing, for settings read "without regard to letter
// case": a capital outside ASCII may lower-case into an ASCII letter (the
// Kelvin sign into "k"), so ASCII-only folding would miss it.

#include <string>
#include <string_view>

namespace manifest {

// Full lower-case mapping of UTF-8 text, independent of the user's locale.
std::string lower_case(std::string_view utf8);

}  // namespace manifest
