#pragma once

// Downloads are not handled: what the web view would save instead of show is
// cancelled before any of it is written.

#include <optional>
#include <string_view>

namespace shell::cocoa {

// Whether a Content-Disposition value has the disposition type "attachment"
// (ASCII case ignored, blanks around it allowed), whatever parameters follow.
bool is_attachment_disposition(std::string_view content_disposition);

// A response is cancelled when the web view cannot show its type or when it
// is marked as an attachment.
bool response_is_download(bool can_show_mime_type, std::optional<std::string_view> content_disposition);

}  // namespace shell::cocoa
