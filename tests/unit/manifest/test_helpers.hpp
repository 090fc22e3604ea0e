#pragma once

// Small helpers shared by the manifest tests.

#include "manifest/window_config.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace manifest {

// Keeps failure output readable instead of a byte dump of the whole record.
inline void PrintTo(const WindowConfig& config, std::ostream* out) {
    *out << "WindowConfig{label=" << config.label << ", title=" << config.title << ", " << config.width << "x"
         << config.height << ", ...}";
}

// Names each case of a table after its `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& case_info) const {
        return case_info.param.name;
    }
};

}  // namespace manifest
