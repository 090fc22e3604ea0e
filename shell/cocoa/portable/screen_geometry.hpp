#pragma once

// AppKit measures the screen in points from the bottom-left corner of the
// primary screen, y growing upwards; pages get physical pixels from its
// top-left corner, y growing downwards.

#include "shell/window_system.hpp"

namespace shell::cocoa {

// A rectangle or point in AppKit's screen space.
struct AppKitRect {
    double x = 0.0;  // left edge
    double y = 0.0;  // bottom edge
    double width = 0.0;
    double height = 0.0;
};

// `primary_height` is the primary screen's height in points, `scale` the
// backing scale of the screen the rectangle is on. Pixels are rounded to the
// nearest; a negative size counts as none.
PhysicalRect physical_rect(const AppKitRect& rect, double primary_height, double scale);
PhysicalPosition physical_point(double x, double y, double primary_height, double scale);
PhysicalSize physical_size(double width, double height, double scale);

}  // namespace shell::cocoa
