/*
 * Parses semantic version text strictly and prints it back. parse_semver cuts off the build
 * section at the first "+", then the pre-release at the first "-" of what is left, splits the core
 * at dots, and hands each part to a Reader, which checks numbers and identifiers and words every
 * failure around the whole original text. Numeric pre-release identifiers are stored as integers
 * and the others as strings, while build identifiers are always kept as strings. SemVer::to_string
 * joins the fields back together with ".", "-" and "+".
 */
#include "manifest/semver.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace manifest {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Always returns at least one part; an empty text or a leading, trailing or doubled dot yields
// empty parts, which the callers reject.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

// Callers pass digits only. Overflow is refused before it happens: for 18446744073709551616 the
// last step has value 1844674407370955161, which is greater than (max - 6) / 10 =
// 1844674407370955160, so it returns nullopt.
std::optional<std::uint64_t> to_number(std::string_view digits) {
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text).append("\"");
    return out;
}

// Keeps the full text given to parse_semver, so every error names it even after parse_semver has
// cut its own view down to the core.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    base::Error fail(std::string_view reason) const {
        return base::Error{"invalid semantic version " + quoted(m_text) + ": " + std::string(reason)};
    }

    base::Result<std::uint64_t> number(std::string_view part, std::string_view what) const {
        if (part.empty()) return fail(std::string(what) + " is empty");
        if (!all_digits(part)) return fail(std::string(what) + " " + quoted(part) + " is not a number");
        // A lone "0" passes, while "01" fails.
        if (part.size() > 1 && part.front() == '0')
            return fail(std::string(what) + " " + quoted(part) + " has a leading zero");
        auto value = to_number(part);
        if (!value) return fail(std::string(what) + " " + quoted(part) + " does not fit in 64 bits");
        return *value;
    }

    // Checks the identifiers of a pre-release or build section.
    base::Result<std::vector<std::string_view>> identifiers(std::string_view section, std::string_view what) const {
        if (section.empty()) return fail(std::string(what) + " is empty");
        auto parts = split_dots(section);
        for (auto part : parts) {
            // Catches "rc..1", "rc." and ".rc", since split_dots yields an empty part for each of
            // them.
            if (part.empty()) return fail(std::string(what) + " " + quoted(section) + " has an empty identifier");
            if (!std::all_of(part.begin(), part.end(), is_identifier_char))
                return fail(std::string(what) + " identifier " + quoted(part) +
                            " may hold only ASCII letters, digits and hyphens");
        }
        return parts;
    }

private:
    std::string_view m_text;
};

}  // namespace

// Because the parser refuses leading zeros and keeps identifiers verbatim, printing a parsed
// version gives back its exact input text.
std::string SemVer::to_string() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i) {
        text += i == 0 ? '-' : '.';
        if (const auto* number = std::get_if<std::uint64_t>(&pre_release[i]))
            text += std::to_string(*number);
        else
            text += std::get<std::string>(pre_release[i]);
    }
    for (std::size_t i = 0; i < build.size(); ++i) {
        text += i == 0 ? '+' : '.';
        text += build[i];
    }
    return text;
}

base::Result<SemVer> parse_semver(std::string_view text) {
    const Reader reader(text);
    if (text.empty()) return reader.fail("the text is empty");
    // Only ASCII white space at either end is checked here; white space inside fails later as a
    // bad number or identifier character.
    if (is_space(text.front()) || is_space(text.back())) return reader.fail("white space around the version");
    if (text.front() == 'v' || text.front() == 'V') return reader.fail("a leading \"v\" is not part of a version");

    // Build metadata runs from the first "+"; the pre-release from the first
    // "-" before it (later hyphens belong to the identifiers).
    std::optional<std::string_view> build_section;
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        build_section = text.substr(plus + 1);
        text = text.substr(0, plus);
    }
    std::optional<std::string_view> pre_section;
    // This searches only the text before "+", so a hyphen in build metadata, as in "1.0.0+a-b",
    // never starts a pre-release.
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        pre_section = text.substr(dash + 1);
        text = text.substr(0, dash);
    }

    const auto core = split_dots(text);
    // "1.2" reports 2 parts; "1" reports 1 part with the singular word.
    if (core.size() != 3)
        return reader.fail("expected three numbers major.minor.patch, found " + std::to_string(core.size()) + " part" +
                           (core.size() == 1 ? "" : "s"));

    SemVer version;
    static constexpr std::string_view names[] = {"major version", "minor version", "patch version"};
    // The pointers let one loop fill major, minor and patch in order, each with its matching name
    // for the error text.
    std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        auto number = reader.number(core[i], names[i]);
        if (!number) return base::Error{number.error()};
        *fields[i] = *number;
    }

    if (pre_section) {
        auto parts = reader.identifiers(*pre_section, "pre-release");
        if (!parts) return base::Error{parts.error()};
        for (auto part : *parts) {
            // An all-digit identifier is read as a number, so "1.0.0-01" fails for its leading
            // zero, while "0a" stays a string.
            if (all_digits(part)) {
                auto number = reader.number(part, "numeric pre-release identifier");
                if (!number) return base::Error{number.error()};
                version.pre_release.emplace_back(*number);
            } else {
                version.pre_release.emplace_back(std::string(part));
            }
        }
    }

    if (build_section) {
        auto parts = reader.identifiers(*build_section, "build metadata");
        if (!parts) return base::Error{parts.error()};
        // Build identifiers are never read as numbers, so leading zeros such as "001" are kept.
        for (auto part : *parts) version.build.emplace_back(part);
    }
    return version;
}

}  // namespace manifest
