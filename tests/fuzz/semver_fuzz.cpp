// The version reader: a text is a whole version or refused. An accepted text
// is already in the one dotted form, so writing the version back gives the
// text itself.

#include "fuzz_check.hpp"
#include "manifest/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto version = manifest::parse_semver(text);
    if (!version) {
        FUZZ_REQUIRE(!version.error().empty());
        return 0;
    }
    FUZZ_REQUIRE(version->to_string() == text);
    const auto again = manifest::parse_semver(version->to_string());
    FUZZ_REQUIRE(again.ok() && *again == *version);
    return 0;
}
