#pragma once

#include "base/result.hpp"
#include "bridge/access/channel_registry.hpp"
#include "bridge/command_family.hpp"
#include "shell/app_context.hpp"
#include "shell/platform.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace shell {

class Builder {
public:
    // A builder that, when run, adds every built-in command family before the
    // application's own and installs the default menu bar when the
    // application supplies none.
    static Builder with_builtin_families();

    // A command family of the application's, initialised while the
    // application is built with its entry of the manifest's plugin settings.
    void add_family(std::unique_ptr<bridge::CommandFamily> family);

    // The same, for a family that hands data to pages through channels: it is
    // made with the application's channel registry once that exists.
    using MakeChannelFamily = std::function<std::unique_ptr<bridge::CommandFamily>(bridge::ChannelRegistry&)>;
    void add_channel_family(MakeChannelFamily make);

    // Builds the application from the context, runs the run loop and ends the
    // process with the loop's status: on success this never returns. It
    // returns only a failure to start, whose text is the complete diagnostic.
    // Called once, on an rvalue: the builder's families move into the app.
    // `make_platform` makes the platform it all runs on, once.
    base::Result<void> run_to_exit(AppContext context, const MakePlatform& make_platform) &&;

private:
    Builder() = default;

    std::vector<std::unique_ptr<bridge::CommandFamily>> m_added_families;
    std::vector<MakeChannelFamily> m_channel_families;
};

}  // namespace shell
