// Percent-decoding of app-scheme paths and the UTF-8 repair after it. The
// repair keeps valid text as it is, always gives valid text, and is done once
// and for all; both forms of it agree.

#include "content/percent_decode.hpp"
#include "content/utf8_repair.hpp"
#include "fuzz_check.hpp"

#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void check_repair(std::string_view bytes) {
    const std::string repaired = content::repaired_utf8(bytes);
    FUZZ_REQUIRE(content::is_valid_utf8(bytes_of(repaired)));
    if (content::is_valid_utf8(bytes_of(bytes))) FUZZ_REQUIRE(repaired == bytes);
    FUZZ_REQUIRE(content::repaired_utf8(std::string_view(repaired)) == repaired);
    const std::vector<std::uint8_t> as_vector = content::repaired_utf8(bytes_of(bytes));
    FUZZ_REQUIRE(std::string_view(reinterpret_cast<const char*>(as_vector.data()), as_vector.size()) == repaired);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::string decoded = content::percent_decoded(text);
    // Each escape shrinks three bytes to one; without a "%" nothing changes.
    FUZZ_REQUIRE(decoded.size() <= text.size());
    FUZZ_REQUIRE((text.size() - decoded.size()) % 2 == 0);
    if (text.find('%') == std::string_view::npos) FUZZ_REQUIRE(decoded == text);

    check_repair(text);
    check_repair(decoded);
    return 0;
}
