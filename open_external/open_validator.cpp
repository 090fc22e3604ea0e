#include "open_external/open_validator.hpp"

#include "bridge/command_args.hpp"
#include "open_external/utf16.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <optional>
#include <utility>

namespace open_external {

struct OpenValidator::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// `.` must take every character but a line feed; ICU's default would also stop
// at a carriage return and the other Unicode line ends.
constexpr uint32_t pattern_flags = UREGEX_UNIX_LINES;

std::string describe_regex_error(UErrorCode status) {
    switch (status) {
        case U_REGEX_RULE_SYNTAX: return "syntax error";
        case U_REGEX_BAD_ESCAPE_SEQUENCE: return "unrecognised escape sequence";
        case U_REGEX_PROPERTY_SYNTAX: return "bad Unicode property";
        case U_REGEX_UNIMPLEMENTED: return "unsupported construct";
        case U_REGEX_MISMATCHED_PAREN: return "unbalanced parenthesis";
        case U_REGEX_NUMBER_TOO_BIG: return "number too big";
        case U_REGEX_BAD_INTERVAL: return "bad repetition count";
        case U_REGEX_MAX_LT_MIN: return "repetition maximum below its minimum";
        case U_REGEX_INVALID_BACK_REF: return "back reference to a missing group";
        case U_REGEX_INVALID_FLAG: return "invalid flag";
        case U_REGEX_LOOK_BEHIND_LIMIT: return "look-behind without a bounded length";
        case U_REGEX_SET_CONTAINS_STRING: return "set contains a string";
        case U_REGEX_MISSING_CLOSE_BRACKET: return "missing closing bracket";
        case U_REGEX_INVALID_RANGE: return "invalid range in set";
        case U_REGEX_PATTERN_TOO_BIG: return "pattern too big";
        case U_REGEX_INVALID_CAPTURE_GROUP_NAME: return "invalid group name";
        default: return "pattern not accepted";
    }
}

base::Error invalid_regex(std::string_view text, std::string_view reason) {
    std::string message = "invalid regex ";
    message.append(text).append(": ").append(reason);
    return base::Error{std::move(message)};
}

base::Result<std::unique_ptr<icu::RegexPattern>> compile(std::string_view text, std::string_view shown_as) {
    auto source = utf16_of(text);
    if (!source) return invalid_regex(shown_as, "not valid UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(*source, pattern_flags, where, status));
    if (U_FAILURE(status) || pattern == nullptr) {
        std::string reason = describe_regex_error(status);
        if (where.line > 1) reason += " at line " + std::to_string(where.line) + ",";
        if (where.offset >= 0) reason += " at offset " + std::to_string(where.offset);
        reason.append(" (").append(u_errorName(status)).append(")");
        return invalid_regex(shown_as, reason);
    }
    return pattern;
}

// True when `\z` can stand in for the closing `$` appended to S without changing
// anything else: nothing at the end of S may swallow it as part of an escape,
// a \Q quotation or a comment.
bool closing_anchor_is_plain(std::string_view s) {
    auto backslashes_before = [&](std::size_t end) {
        std::size_t count = 0;
        while (count < end && s[end - 1 - count] == '\\') ++count;
        return count;
    };
    if (backslashes_before(s.size()) % 2 == 1) return false;
    if (!s.empty() && s.back() == 'c' && backslashes_before(s.size() - 1) % 2 == 1) return false;  // \cX
    if (s.find("\\Q") != std::string_view::npos) return false;
    if (s.find("(?#") != std::string_view::npos) return false;
    // Inline flags such as (?x) or (?ix-m: turn on comments, where `#` runs to a line end.
    for (std::size_t at = s.find("(?"); at != std::string_view::npos; at = s.find("(?", at + 2)) {
        for (std::size_t i = at + 2; i < s.size() && std::string_view("ismwx-").find(s[i]) != std::string_view::npos;
             ++i) {
            if (s[i] == 'x') return false;
        }
    }
    return true;
}

}  // namespace

OpenValidator::OpenValidator(std::string text, std::shared_ptr<const Compiled> compiled, LogHook log)
    : m_text(std::move(text)), m_compiled(std::move(compiled)), m_log(std::move(log)) {}

base::Result<OpenValidator> OpenValidator::from_setting(const nlohmann::json* setting, LogHook log) {
    if (setting != nullptr && setting->is_boolean() && !setting->get<bool>()) {
        return OpenValidator(std::string(disabled_open_marker), nullptr, std::move(log));
    }

    std::string shown;
    std::string compiled_text;
    if (setting == nullptr || setting->is_null() || setting->is_boolean()) {
        shown = compiled_text = default_open_pattern;
    } else if (setting->is_string()) {
        const auto& s = setting->get_ref<const std::string&>();
        shown = "^" + s + "$";
        // ICU's `$` would also accept a line feed at the very end of the address.
        compiled_text = closing_anchor_is_plain(s) ? "^" + s + "\\z" : shown;
    } else {
        return base::Error{"plugins > shell > open: " +
                           bridge::type_mismatch_reason(*setting, "a boolean or a regex pattern string")};
    }

    // Errors name the pattern as written, whatever is compiled in its place.
    auto as_written = ORVANE_TRY(compile(shown, shown));
    auto compiled = std::make_shared<Compiled>();
    if (compiled_text == shown) {
        compiled->pattern = std::move(as_written);
    } else {
        auto strict = compile(compiled_text, shown);
        compiled->pattern = strict ? std::move(*strict) : std::move(as_written);
    }
    return OpenValidator(std::move(shown), std::move(compiled), std::move(log));
}

base::Error OpenValidator::refusal() const {
    return base::Error{"Scoped command argument at position 0 was found, but failed regex validation " + m_text};
}

base::Result<void> OpenValidator::validate(std::string_view address) const {
    if (m_compiled == nullptr) {
        if (m_log) {
            m_log(
                "plugins > shell > open is false: it must be true or a validation pattern "
                "for pages to open addresses");
        }
        return refusal();
    }
    // The opener gets the address as a C string: one with a NUL would arrive cut
    // short, so it is refused rather than opened in part.
    if (address.find('\0') != std::string_view::npos) return refusal();
    auto input = utf16_of(address);
    if (!input) return refusal();

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(*input, status));
    if (U_FAILURE(status) || matcher == nullptr) return refusal();
    // A search: the pattern's own anchors decide where a match may lie.
    const bool found = matcher->find(status);
    if (U_FAILURE(status) || !found) return refusal();
    return {};
}

}  // namespace open_external
