#pragma once

// What the bridge's script world posts to the native side, measured in the
// script engine before any of it is copied out, and copied only part by part.

#include "bridge/routing/bridge_message.hpp"
#include "shell/gtk/gobject_ptr.hpp"

#include <jsc/jsc.h>

#include <array>
#include <optional>
#include <string>

namespace shell::gtk {

// A string copied out of the script engine; throws when it cannot be.
std::string copy_string(JSCValue* value);

// A post is one string: the page's address, a line break, the header, a line
// break and the payload.
struct PostedHead {
    // The kinds and lengths (UTF-16 code units) of the three parts; a header
    // with no line break within k_max_header_length counts as one longer.
    std::array<bridge::PostedPart, 3> parts;
    // The address, a line break and the header, copied out of the script
    // engine as UTF-8; empty when the post is longer than the bridge carries.
    std::string head;
};

// The post measured, and its head copied when it is within the bridge's
// limits, by one call into the script engine: the payload is not copied.
// Nothing when the post is no string or does not hold its parts.
std::optional<PostedHead> posted_head(JSCValue* post);

// The payload of a post whose head is `head`, copied out of the engine.
std::string copy_payload(JSCValue* post, const std::string& head);

}  // namespace shell::gtk
