#include "manifest/text_case.hpp"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <limits>

namespace manifest {

std::string lower_case(std::string_view utf8) {
    // ICU addresses strings with 32-bit lengths; nothing this long is a setting.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return std::string(utf8);
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    std::string lowered;
    text.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

}  // namespace manifest
