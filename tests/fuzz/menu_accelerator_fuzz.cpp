// The accelerator texts pages give their menu items. Letter case never
// matters, so a text and its ASCII upper- and lower-case forms read alike; an
// accepted accelerator always has a key that can be written out.

#include "fuzz_check.hpp"
#include "shell/families/menu_accelerator.hpp"

#include <string>

namespace {

std::string ascii_mapped(std::string_view text, char from, char to) {
    std::string mapped(text);
    for (char& c : mapped) {
        if (c >= from && c <= static_cast<char>(from + 25)) c = static_cast<char>(c - from + to);
    }
    return mapped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto shortcut = shell::parse_accelerator(text);
    for (const std::string& other : {ascii_mapped(text, 'a', 'A'), ascii_mapped(text, 'A', 'a')}) {
        const auto again = shell::parse_accelerator(other);
        FUZZ_REQUIRE(again.ok() == shortcut.ok());
        if (shortcut) FUZZ_REQUIRE(*again == *shortcut);
    }
    if (!shortcut) {
        FUZZ_REQUIRE(!shortcut.error().empty());
        return 0;
    }
    FUZZ_REQUIRE(shortcut->key != 0);
    FUZZ_REQUIRE(!shortcut->key_text().empty());
    FUZZ_REQUIRE(!shortcut->to_accelerator_text().empty());
    FUZZ_REQUIRE(!shortcut->to_display_text().empty());
    return 0;
}
