#pragma once

#include "base/result.hpp"
#include "shell/app_context.hpp"
#include "startup/run.hpp"

namespace orvane_desktop_lib {

// Builds the whole application context from compiled-in data. No other
// inputs, no side effects beyond the value it returns.
base::Result<shell::AppContext> build_context(const StartupInputs& inputs);

}  // namespace orvane_desktop_lib
