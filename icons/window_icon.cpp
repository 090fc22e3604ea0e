/*
 * Hands out the build-time RGBA icon pixels as a read-only span, with their size checked against
 * the declared dimensions.
 */
#include "icons/window_icon.hpp"

namespace icons {

static_assert(sizeof k_window_icon_rgba == std::size_t{k_window_icon_width} * k_window_icon_height * 4);

std::span<const std::uint8_t> window_icon_rgba() { return k_window_icon_rgba; }

}  // namespace icons
