#pragma once

// What the bridge's script world posts to the native side, measured in the
// script engine before any of it is copied out, and copied only part by part.

#include "shell/bridge_message.hpp"

#include <jsc/jsc.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace shell::gtk {

using ScriptValue = std::unique_ptr<JSCValue, decltype(&g_object_unref)>;

inline ScriptValue adopt(JSCValue* value) { return ScriptValue(value, g_object_unref); }

// A string copied out of the script engine; throws when it cannot be.
std::string copy_string(JSCValue* value);

// A post is one string: the page's address, a line break, the header, a line
// break and the payload. The kinds and lengths (UTF-16 code units) of its
// three parts, told by one call into the script engine without copying any
// of them; a header with no line break within k_max_header_length counts as
// one longer. Nothing when the post is no string or does not hold its parts.
std::optional<std::array<PostedPart, 3>> posted_parts(JSCValue* post);

// The post's text from `from` up to `to` (UTF-16 code units), copied out of
// the script engine as UTF-8.
std::string copy_slice(JSCValue* post, std::size_t from, std::size_t to);

}  // namespace shell::gtk
