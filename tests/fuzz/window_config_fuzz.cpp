// The reader of window definitions that pages send as JSON text. A definition
// is either read whole or refused with a reason; an accepted one names only
// accepted keys, and reads the same again once written back as JSON.

#include "fuzz_check.hpp"
#include "manifest/unique_key_json.hpp"
#include "manifest/window_config.hpp"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto config = manifest::parse_window_config(text);
    const auto json = manifest::parse_json_unique_keys(text);
    if (!config) {
        FUZZ_REQUIRE(!config.error().empty());
        return 0;
    }

    FUZZ_REQUIRE(json.ok() && json->is_object());
    const auto accepted = manifest::accepted_window_keys();
    for (const auto& item : json->items()) {
        FUZZ_REQUIRE(std::find(accepted.begin(), accepted.end(), item.key()) != accepted.end());
    }
    if (json->empty()) FUZZ_REQUIRE(*config == manifest::WindowConfig{});

    const auto again = manifest::parse_window_config(json->dump());
    FUZZ_REQUIRE(again.ok() && *again == *config);
    return 0;
}
