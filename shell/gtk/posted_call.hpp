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

// The kinds and lengths (UTF-16 code units) of a posted call's three parts,
// told by one call into the script engine without copying any of them.
// Nothing when the post is not an array of three strings.
std::optional<std::array<PostedPart, 3>> posted_parts(JSCValue* post);

}  // namespace shell::gtk
