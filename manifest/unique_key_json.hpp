#pragma once

// JSON reading that refuses an object holding the same key twice: the usual
// reader keeps the last value silently, which would let a definition give one
// setting two values.

#include "base/result.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace manifest {

// The parsed value, or a reason: "not valid JSON: ..." or
// "key `k` is given twice" (with " in `outer.inner`" below the top level).
base::Result<nlohmann::json> parse_json_unique_keys(std::string_view text);

}  // namespace manifest
