#pragma once

#include "base/result.hpp"
#include "bridge/access/channel_registry.hpp"
#include "bridge/command_family.hpp"
#include "shell/app_context.hpp"

#include <functional>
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

    // The same, for a family that hands data to pages through channels: it is
    // made with the application's channel registry once that exists.
    using MakeChannelFamily = std::function<std::unique_ptr<bridge::CommandFamily>(bridge::ChannelRegistry&)>;
    void add_channel_family(MakeChannelFamily make);

    // Builds the application from the context and runs it. On success the run
    // loop owns the process and this never returns: the process exits with
    // the loop's status. The error text is the complete diagnostic.
    base::Result<void> run(AppContext context) &&;

private:
    Builder() = default;

    std::vector<std::unique_ptr<bridge::CommandFamily>> m_added_families;
    std::vector<MakeChannelFamily> m_channel_families;
};

}  // namespace shell
