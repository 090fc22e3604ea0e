#pragma once

#include <string>
#include <string_view>

namespace content {

// Each "%" followed by two hexadecimal digits becomes that byte; a "%" without
// them stays as it is, and "+" stays "+" (paths are not form data). The
// result is bytes, not yet checked as UTF-8.
std::string percent_decoded(std::string_view text);

}  // namespace content
