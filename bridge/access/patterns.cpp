#include "bridge/access/patterns.hpp"

#include <string>

namespace bridge {

namespace {

// Glob match where `*` may not stand for any character of `barriers`.
// Greedy with one backtrack point: linear in practice, never exponential.
bool glob_matches(std::string_view pattern, std::string_view text, std::string_view barriers) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;  // position of the last `*` in the pattern
    std::size_t resume = 0;                     // where the text goes on if that `*` takes one more character
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos && barriers.find(text[resume]) == std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

struct SplitUrl {
    std::string_view origin;
    std::string_view rest;
};

bool split_url(std::string_view url, SplitUrl& out) {
    std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return false;
    std::size_t authority = scheme_end + 3;
    std::size_t end = url.find_first_of("/?#", authority);
    if (end == std::string_view::npos) end = url.size();
    out = {url.substr(0, end), url.substr(end)};
    return true;
}

}  // namespace

bool label_pattern_matches(std::string_view pattern, std::string_view label) {
    return glob_matches(pattern, label, {});
}

bool url_pattern_matches(std::string_view pattern, std::string_view url) {
    SplitUrl want;
    SplitUrl got;
    if (!split_url(pattern, want) || !split_url(url, got)) return false;
    return glob_matches(ascii_lower(want.origin), ascii_lower(got.origin), "/\\?#@") &&
           glob_matches(want.rest, got.rest, {});
}

}  // namespace bridge
