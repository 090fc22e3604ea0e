/*
 * Sorts window content addresses into external addresses and application paths, and builds the
 * main window's settings from the constants in app_constants.hpp. ContentAddress::from_text treats
 * text that starts with a well-formed scheme and a colon as external and any other text as an
 * application path.
 */
#include "manifest/window_config.hpp"

#include "manifest/app_constants.hpp"

namespace manifest {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_scheme_char(char c) { return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Length of the scheme that starts the text ("https" in "https://..."), or 0.
std::size_t scheme_length(std::string_view text) {
    // A scheme must start with a letter and run through scheme characters to a colon: "index.html"
    // reaches its end without a colon and "a/b:c" hits "/" first, so both give 0.
    if (text.empty() || !is_alpha(text.front())) return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':') return i;
        if (!is_scheme_char(text[i])) return 0;
    }
    return 0;
}

}  // namespace

base::Result<ContentAddress> ContentAddress::from_text(std::string_view text) {
    if (text.empty()) return base::Error{"an address cannot be empty"};
    const auto scheme = scheme_length(text);
    if (scheme == 0) return app_path(std::string(text));
    // This holds when the colon is the last character, as in "https:".
    if (scheme + 1 == text.size())
        return base::Error{"the address \"" + std::string(text) + "\" has nothing after its scheme"};
    return ContentAddress(Kind::external, std::string(text));
}

WindowConfig main_window_config() {
    WindowConfig config;
    config.label = k_main_window_label;
    config.title = k_main_window_title;
    config.width = k_main_window_width;
    config.height = k_main_window_height;
    config.min_width = k_main_window_min_width;
    config.min_height = k_main_window_min_height;
    return config;
}

}  // namespace manifest
