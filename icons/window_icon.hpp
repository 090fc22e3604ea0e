#pragma once

// The window icon: the 32 x 32 picture of the icon set (icons/32x32.png), decoded when the
// program is built and kept as a constant in read-only data, so it is never copied.

#include <cstdint>
#include <span>

namespace icons {

inline constexpr std::uint32_t k_window_icon_width = 32;
inline constexpr std::uint32_t k_window_icon_height = 32;

// 8-bit RGBA, row by row from the top, 4 bytes per pixel; aligned to 4 bytes.
extern const std::uint8_t k_window_icon_rgba[32 * 32 * 4];

std::span<const std::uint8_t> window_icon_rgba();

}  // namespace icons
