#pragma once

// Strict UTF-8 to ICU text, for the library's own files only.

#include <unicode/unistr.h>

#include <optional>
#include <string_view>

namespace open_external {

// Nothing when `text` is not well-formed UTF-8: matching a substitute character
// would judge a different address from the one the opener receives.
std::optional<icu::UnicodeString> utf16_of(std::string_view text);

}  // namespace open_external
