// What a page hands to the open-external command: the address, checked by
// the validator built from the default setting and from a whole-address
// pattern, and the `with` name. Each answers yes or the exact refusal.

#include "bridge/command_args.hpp"
#include "open_external/launch_program.hpp"
#include "open_external/open_validator.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <string>

namespace {

using open_external::OpenValidator;

OpenValidator validator_for(const nlohmann::json* setting) {
    auto built = OpenValidator::from_setting(setting);
    FUZZ_REQUIRE(built.ok());
    return std::move(*built);
}

struct Validators {
    OpenValidator by_default;
    OpenValidator whole_address;
    OpenValidator switched_off;
};

const Validators& validators() {
    static const nlohmann::json pattern = R"(https://example\.com/[a-z]*)";
    static const nlohmann::json off = false;
    static const Validators built{validator_for(nullptr), validator_for(&pattern), validator_for(&off)};
    return built;
}

void check_refusal(const base::Result<void>& verdict, const OpenValidator& validator) {
    if (verdict) return;
    FUZZ_REQUIRE(verdict.error() == "Scoped command argument at position 0 was found, but failed regex validation " +
                                        validator.pattern_text());
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const Validators& all = validators();

    // The default accepts web, mail and telephone addresses with something after the scheme.
    const auto by_default = all.by_default.validate(text);
    check_refusal(by_default, all.by_default);
    if (by_default) {
        const bool known_scheme = text.starts_with("mailto:") || text.starts_with("tel:") ||
                                  text.starts_with("http://") || text.starts_with("https://");
        FUZZ_REQUIRE(known_scheme && text.find('\0') == std::string_view::npos);
    }

    // A pattern from the settings must match the whole address.
    const auto whole = all.whole_address.validate(text);
    check_refusal(whole, all.whole_address);
    if (whole) {
        FUZZ_REQUIRE(text.starts_with("https://example.com/"));
        FUZZ_REQUIRE(std::all_of(text.begin() + 20, text.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    }

    const auto off = all.switched_off.validate(text);
    FUZZ_REQUIRE(!off.ok());
    check_refusal(off, all.switched_off);

    // `with` names one of the known applications, in any letter case, or is refused with the name as sent.
    const auto program = open_external::launch_program_for(text);
    const auto programs = open_external::launch_programs();
    if (program) {
        FUZZ_REQUIRE(std::any_of(programs.begin(), programs.end(),
                                 [&](const auto& known) { return known.application == *program; }));
    } else {
        FUZZ_REQUIRE(program.error() == bridge::invalid_args("with", "open", "unknown program " + std::string(text)));
    }
    if (is_ascii(text)) {
        const std::string lowered = ascii_lower(text);
        const bool known = std::any_of(programs.begin(), programs.end(),
                                       [&](const auto& candidate) { return candidate.name == lowered; });
        FUZZ_REQUIRE(program.ok() == known);
    }
    return 0;
}
