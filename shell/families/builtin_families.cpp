/*
 * Assembles the shell's built-in command families from the subsystems in BuiltinSources. It also
 * adds a private channel family, through which pages drain data that commands queued on a bridge
 * channel. Each family keeps references into those sources, so the sources must outlive the
 * returned list.
 */
#include "shell/families/builtin_families.hpp"

#include "shell/families/app_family.hpp"
#include "shell/families/bundle_type.hpp"
#include "shell/families/event_family.hpp"
#include "shell/families/image_family.hpp"
#include "shell/families/menu_family.hpp"
#include "shell/families/path_family.hpp"
#include "shell/families/resources_family.hpp"
#include "shell/families/table_family.hpp"
#include "shell/families/webview_family.hpp"
#include "shell/families/window_family.hpp"
#include "shell_scripts.hpp"

namespace shell {

namespace {

// The bridge's channel-data command: a page collects what a command queued.
std::unique_ptr<bridge::CommandFamily> make_channel_family(bridge::ChannelRegistry& channels) {
    TableFamily::Commands commands;
    commands["fetch"] = answer_with([&channels](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        // The channel id comes from the page as an unsigned integer under "channel". An error from
        // the registry's fetch becomes the command's error.
        auto id = ORVANE_TRY(args.unsigned_integer("channel"));
        // Only the web view whose page made the channel gets its data.
        auto fetched = ORVANE_TRY(channels.fetch(id, call.caller.webview_label));
        bridge::Json messages = bridge::Json::array();
        // Each message is either JSON, passed through as is, or raw bytes, added as the JSON a
        // byte vector converts to. The answer keeps them in the order fetch returned them,
        // together with whether the channel has closed.
        for (auto& message : fetched.messages) {
            if (auto* json = std::get_if<bridge::Json>(&message))
                messages.push_back(std::move(*json));
            else
                messages.push_back(std::get<std::vector<std::uint8_t>>(message));
        }
        return bridge::Json{{"messages", std::move(messages)}, {"closed", fetched.closed}};
    });
    return std::make_unique<TableFamily>("__BRIDGE_CHANNEL__", std::vector<std::string_view>{}, std::move(commands));
}

}  // namespace

std::vector<std::unique_ptr<bridge::CommandFamily>> make_builtin_families(const BuiltinSources& sources) {
    std::vector<std::unique_ptr<bridge::CommandFamily>> families;
    // Registration order decides the order of the families' page scripts.
    families.push_back(make_path_family(sources.manifest.identifier));
    families.push_back(make_event_family(sources.events));
    families.push_back(make_window_family(sources.windows));
    families.push_back(make_webview_family(sources.windows));
    families.push_back(
        make_app_family(sources.manifest, sources.identity, sources.events, bundle_type_of_this_program()));
    families.push_back(make_image_family(sources.resources));
    families.push_back(make_resources_family(sources.resources));
    families.push_back(make_menu_family(sources.menus, sources.resources, sources.events,
                                        default_menu_source(sources.manifest, sources.identity)));
    families.push_back(make_channel_family(sources.channels));
    return families;
}

}  // namespace shell
