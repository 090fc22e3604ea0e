#pragma once

// Semantic versions (major.minor.patch, optional pre-release and build
// metadata), read strictly: a text is either a whole valid version or refused
// with a reason.

#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace manifest {

// A pre-release identifier is numeric (compared as a number) or alphanumeric.
using PreReleaseIdentifier = std::variant<std::uint64_t, std::string>;

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<PreReleaseIdentifier> pre_release;
    std::vector<std::string> build;

    // The dotted form: "1.0.0", "1.2.3-rc.1+build.5".
    std::string to_string() const;

    bool operator==(const SemVer&) const = default;
};

// Accepts exactly the SemVer 2.0.0 grammar: no leading "v", no white space, no
// leading zeros in numbers and numeric pre-release identifiers, no empty
// identifiers, only ASCII letters, digits and hyphens in identifiers, numbers
// that fit in 64 bits.
base::Result<SemVer> parse_semver(std::string_view text);

}  // namespace manifest
