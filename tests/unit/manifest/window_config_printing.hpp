#pragma once

// Keeps failure output readable instead of a byte dump of the whole record.

#include "manifest/window_config.hpp"

#include <ostream>

namespace manifest {

inline void PrintTo(const WindowConfig& config, std::ostream* out) {
    *out << "WindowConfig{label=" << config.label << ", title=" << config.title << ", " << config.width << "x"
         << config.height << ", ...}";
}

}  // namespace manifest
