#include "open_external/launch_program.hpp"

#include "bridge/command_args.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace open_external {

namespace {

constexpr std::array<LaunchProgram, 12> programs{{
    {"open", "open"},
    {"start", "start"},
    {"xdg-open", "xdg-open"},
    {"gio", "gio"},
    {"gnome-open", "gnome-open"},
    {"kde-open", "kde-open"},
    {"wslview", "wslview"},
    {"firefox", "Firefox"},
    {"chrome", "Google Chrome"},
    {"google chrome", "Google Chrome"},
    {"chromium", "Chromium"},
    {"safari", "Safari"},
}};

}  // namespace

std::span<const LaunchProgram> launch_programs() { return programs; }

base::Result<std::string_view> launch_program_for(std::string_view with) {
    // Full case mapping: a capital outside ASCII may lower-case into an accepted
    // name (KELVIN SIGN to "k"), or into more than one character (İ to "i̇").
    // Text that is not UTF-8 becomes U+FFFD here and matches no name.
    std::string lowered;
    if (with.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        icu::UnicodeString::fromUTF8(icu::StringPiece(with.data(), static_cast<int32_t>(with.size())))
            .toLower(icu::Locale::getRoot())
            .toUTF8String(lowered);
    }
    for (const auto& program : programs) {
        if (lowered == program.name) return program.application;
    }
    return base::Error{bridge::invalid_args("with", "open", "unknown program " + std::string(with))};
}

}  // namespace open_external
