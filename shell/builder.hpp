#pragma once

#include "base/result.hpp"
#include "bridge/command_family.hpp"
#include "shell/app_context.hpp"

#include <memory>
#include <vector>

namespace shell {

class Builder {
public:
    // The shell's defaults: every built-in command family, and the default
    // menu bar when the application supplies none.
    static Builder with_defaults();

    // A command family of the application's, initialised while the
    // application is built with its entry of the manifest's plugin settings.
    void add_family(std::unique_ptr<bridge::CommandFamily> family);

    // Builds the application from the context and runs it. On success the run
    // loop owns the process and this never returns: the process exits with
    // the loop's status. The error text is the complete diagnostic.
    base::Result<void> run(AppContext context) &&;

private:
    Builder() = default;

    std::vector<std::unique_ptr<bridge::CommandFamily>> m_added_families;
};

}  // namespace shell
