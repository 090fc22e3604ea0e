#include "content/resolve.hpp"

#include "content/content_type.hpp"
#include "content/percent_decode.hpp"
#include "content/utf8_repair.hpp"

#include <array>

namespace content {

namespace {

constexpr std::string_view k_fallback_key = "/index.html";

std::string key_for(std::string_view path) {
    if (path.starts_with('/')) {
        return std::string(path);
    }
    std::string key;
    key.reserve(path.size() + 1);
    key.push_back('/');
    key.append(path);
    return key;
}

}  // namespace

std::string request_path(std::string_view url, std::string_view app_origin) {
    const std::size_t cut = url.find_first_of("?#");
    if (cut != std::string_view::npos) {
        url = url.substr(0, cut);
    }
    if (!url.starts_with(app_origin)) {
        return {};
    }
    return std::string(url.substr(app_origin.size()));
}

base::Result<ResolvedContent> resolve_content(const ContentTable& table, std::string_view raw_path) {
    if (raw_path.ends_with('/')) {
        raw_path.remove_suffix(1);
    }
    std::string path = repaired_utf8(percent_decoded(raw_path));
    if (path.empty()) {
        path = "index.html";
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }

    const std::string key = key_for(path);
    const std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html",
                                                   std::string(k_fallback_key)};
    for (const std::string& candidate : candidates) {
        std::optional<std::vector<std::uint8_t>> bytes = table.find_content(candidate);
        if (!bytes) {
            continue;  // absent, or data that do not decompress
        }
        ResolvedContent resolved;
        // Pages are served as text even when their bytes are not valid UTF-8.
        // No content security policy is configured, so no policy header is
        // built and the page is served as stored.
        if (candidate.ends_with(".html") && !is_valid_utf8(*bytes)) {
            resolved.bytes = repaired_utf8(*bytes);
        } else {
            resolved.bytes = std::move(*bytes);
        }
        // The type follows the requested path, not the key that matched, so
        // that "/logo.svg" answered by the fallback page is still typed as SVG.
        resolved.content_type = content_type_for(resolved.bytes, path);
        return resolved;
    }
    return base::Error{"asset not found: " + path};
}

}  // namespace content
