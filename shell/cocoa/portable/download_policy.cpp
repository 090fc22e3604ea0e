/*
 * Decides whether a web response is a download from whether its MIME type can be shown and from
 * its Content-Disposition value; response_is_download builds on is_attachment_disposition, which
 * trims with trim_blanks.
 */
#include "shell/cocoa/portable/download_policy.hpp"

namespace shell::cocoa {

namespace {

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool is_attachment_disposition(std::string_view content_disposition) {
    // The type is everything before the first ';', or the whole value without one; e.g. "
    // Attachment ; filename=a.txt" gives "Attachment", which matches.
    const std::string_view type = trim_blanks(content_disposition.substr(0, content_disposition.find(';')));
    static constexpr std::string_view attachment = "attachment";
    if (type.size() != attachment.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        const char c = type[i] >= 'A' && type[i] <= 'Z' ? static_cast<char>(type[i] - 'A' + 'a') : type[i];
        if (c != attachment[i]) return false;
    }
    return true;
}

bool response_is_download(bool can_show_mime_type, std::optional<std::string_view> content_disposition) {
    return !can_show_mime_type || (content_disposition && is_attachment_disposition(*content_disposition));
}

}  // namespace shell::cocoa
