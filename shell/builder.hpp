#pragma once

#include "base/result.hpp"
#include "shell/app_context.hpp"

namespace shell {

class Builder {
public:
    // The shell's defaults: every built-in command family, and the default
    // menu bar when the application supplies none.
    static Builder with_defaults();

    // Builds the application from the context and runs it. On success the run
    // loop owns the process and this never returns: the process exits with
    // the loop's status. The error text is the complete diagnostic.
    base::Result<void> run(AppContext context) &&;

private:
    Builder() = default;
};

}  // namespace shell
