#pragma once

// Writing decoded pixels as a C++ source file that defines them as a constant array,
// so the program references them in read-only data and never builds them at run time.

#include "base/result.hpp"
#include "tools/icon_pixels/png_rgba.hpp"

#include <string>
#include <string_view>

namespace icon_pixels {

// `symbol` is an identifier, optionally qualified by namespaces ("icons::k_window_icon_rgba").
bool is_valid_symbol(std::string_view symbol);

// The source text defining
//   alignas(4) const std::uint8_t <symbol>[width * height * 4] = { ... };
// with external linkage. `origin` names the input in the file's leading comment.
base::Result<std::string> pixel_source(std::string_view symbol, const RgbaImage& image, std::string_view origin);

}  // namespace icon_pixels
