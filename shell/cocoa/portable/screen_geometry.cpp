/*
 * Turns AppKit points into physical pixels: physical_rect moves to the rectangle's top edge and
 * flips it into a downward y, then scales the position and the size through the two helpers below.
 */
#include "shell/cocoa/portable/screen_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace shell::cocoa {

namespace {

std::int32_t pixels(double points, double scale) { return static_cast<std::int32_t>(std::lround(points * scale)); }

std::uint32_t pixel_length(double points, double scale) {
    return static_cast<std::uint32_t>(std::lround(std::max(0.0, points * scale)));
}

}  // namespace

// The flip comes before the scaling: y 700 on a 900-point primary screen at scale 2 gives row (900
// - 700) * 2 = 400.
PhysicalPosition physical_point(double x, double y, double primary_height, double scale) {
    return {pixels(x, scale), pixels(primary_height - y, scale)};
}

PhysicalSize physical_size(double width, double height, double scale) {
    return {pixel_length(width, scale), pixel_length(height, scale)};
}

PhysicalRect physical_rect(const AppKitRect& rect, double primary_height, double scale) {
    // The top edge is the bottom edge plus the height.
    return {physical_point(rect.x, rect.y + rect.height, primary_height, scale),
            physical_size(rect.width, rect.height, scale)};
}

}  // namespace shell::cocoa
