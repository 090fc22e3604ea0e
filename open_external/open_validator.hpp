#pragma once

// Which addresses pages may hand to the system's opener. Built once from the
// family's `open` setting and shared, read-only, by every call.

#include "base/result.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace open_external {

// Web, mail and telephone addresses: a scheme, a word character, then at least
// one more character. Anchored at the start only.
inline constexpr std::string_view default_open_pattern = R"re(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)re";

// Reported in place of a pattern when opening is switched off; no address can
// match text that needs input before its start anchor.
inline constexpr std::string_view disabled_open_marker = "disabled^";

// Where warnings go. The shell installs its log facility; by default they are
// dropped. May be called from any worker thread.
using LogHook = std::function<void(std::string_view)>;

class OpenValidator {
public:
    // `setting` is the value under plugins > shell > open, or nullptr when absent:
    //   absent, null, true  the default pattern
    //   false               every address is refused
    //   string S            "^" + S + "$": the whole address must match S
    // Any other kind of value, or a pattern that does not compile, is an error.
    static base::Result<OpenValidator> from_setting(const nlohmann::json* setting, LogHook log = {});

    // Refuses with "Scoped command argument at position 0 was found, but failed
    // regex validation {pattern}". Thread-safe.
    base::Result<void> validate(std::string_view address) const;

    // The pattern as messages show it, or the marker when every address is refused.
    const std::string& pattern_text() const { return m_text; }
    bool refuses_all() const { return m_compiled == nullptr; }

private:
    struct Compiled;

    OpenValidator(std::string text, std::shared_ptr<const Compiled> compiled, LogHook log);

    base::Error refusal() const;

    std::string m_text;
    std::shared_ptr<const Compiled> m_compiled;  // null: every address is refused
    LogHook m_log;
};

}  // namespace open_external
