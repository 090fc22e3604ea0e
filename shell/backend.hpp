#pragma once

// The one entry into the backend of this platform (ORVANE_BACKEND): only the
// process entry and the integration host call it; the shell itself takes the
// platform from its caller.

#include "shell/platform.hpp"

#include <memory>

namespace shell {

std::unique_ptr<Platform> create_platform(PlatformOptions options);

}  // namespace shell
