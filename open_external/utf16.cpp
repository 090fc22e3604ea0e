/*
 * Converts UTF-8 to an ICU string in two passes: a preflight that only measures the UTF-16 length,
 * then a conversion into a buffer of exactly that size. Ill-formed input, or input too long for an
 * int32_t length, gives nothing.
 */
#include "open_external/utf16.hpp"

#include <unicode/ustring.h>

#include <cstdint>
#include <limits>

namespace open_external {

std::optional<icu::UnicodeString> utf16_of(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    if (text.empty()) return icu::UnicodeString();
    const auto size = static_cast<int32_t>(text.size());

    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), size, &status);
    // The measuring pass is expected to report U_BUFFER_OVERFLOW_ERROR, which is not a failure
    // here.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;

    icu::UnicodeString out;
    UChar* buffer = out.getBuffer(length);
    if (buffer == nullptr) return std::nullopt;
    status = U_ZERO_ERROR;
    u_strFromUTF8(buffer, length, &length, text.data(), size, &status);
    // On failure the buffer is released with length 0, so nothing half-converted is kept.
    out.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

}  // namespace open_external
