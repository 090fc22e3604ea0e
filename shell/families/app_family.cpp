/*
 * Builds the "app" command family. Its commands report the package's name, version and identifier,
 * the shell version, multi-window support and the bundle type. Two more let a page register and
 * remove listeners for the application's events on the shared event bus. The identity, manifest
 * and bus are captured by reference, so they must outlive the family; the bundle type is copied in
 * when the family is made.
 */
#include "shell/families/app_family.hpp"

#include "shell/families/event_family.hpp"

#include <algorithm>

namespace shell {

bridge::Json app_name(const manifest::PackageIdentity& identity) { return identity.name; }

bridge::Json app_version(const manifest::PackageIdentity& identity) { return identity.version.to_string(); }

bridge::Json app_identifier(const manifest::AppManifest& manifest) { return manifest.identifier; }

namespace {

// A name must pass the general event-name check and also appear in k_app_events. Otherwise the
// error lists every accepted name, joined by ", ".
base::Result<std::string> read_app_event_name(const bridge::CommandArgs& args) {
    auto name = read_event_name(args, "event");
    if (!name) return name;
    if (std::find(k_app_events.begin(), k_app_events.end(), *name) == k_app_events.end()) {
        std::string known;
        for (std::string_view event : k_app_events) known.append(known.empty() ? "" : ", ").append(event);
        return base::Error{"unknown application event `" + *name + "`, expected one of: " + known};
    }
    return name;
}

}  // namespace

std::unique_ptr<bridge::CommandFamily> make_app_family(const manifest::AppManifest& manifest,
                                                       const manifest::PackageIdentity& identity, EventBus& events,
                                                       std::optional<std::string> bundle_type) {
    TableFamily::Commands commands;
    commands["name"] = answer_with(
        [&identity](const bridge::Invocation&) -> base::Result<bridge::Json> { return app_name(identity); });
    commands["version"] = answer_with(
        [&identity](const bridge::Invocation&) -> base::Result<bridge::Json> { return app_version(identity); });
    commands["identifier"] = answer_with(
        [&manifest](const bridge::Invocation&) -> base::Result<bridge::Json> { return app_identifier(manifest); });
    commands["framework_version"] = answer_with([](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return bridge::Json(std::string(k_shell_version));
    });
    commands["supports_multiple_windows"] =
        answer_with([](const bridge::Invocation&) -> base::Result<bridge::Json> { return bridge::Json(true); });
    // Without a bundle type the answer is JSON null, not an empty string.
    commands["bundle_type"] = answer_with([bundle_type](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return bundle_type ? bridge::Json(*bundle_type) : bridge::Json();
    });
    // Application events reach the page through the same bus as every other event.
    commands["register_listener"] =
        answer_with([&events](const bridge::Invocation& call) -> base::Result<bridge::Json> {
            // The listener is registered for any target, so the handler hears an application event
            // whatever window it concerns. The returned id is what remove_listener later takes as
            // eventId.
            bridge::CommandArgs args(call.command, call.payload);
            auto event = ORVANE_TRY(read_app_event_name(args));
            auto handler = ORVANE_TRY(read_callback_id(args, "handler"));
            auto id =
                ORVANE_TRY(events.listen(call.caller.webview_label, std::move(event), EventTarget::any(), handler));
            return bridge::Json(id);
        });
    commands["remove_listener"] = answer_with([&events](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        // The name is checked against the application events here too, so an unknown name fails
        // before unlisten is reached.
        auto event = ORVANE_TRY(read_app_event_name(args));
        auto id = ORVANE_TRY(read_callback_id(args, "eventId"));
        events.unlisten(call.caller.webview_label, event, id);
        return bridge::Json();
    });
    // No page scripts are attached to this family.
    return std::make_unique<TableFamily>("app", std::vector<std::string_view>{}, std::move(commands));
}

}  // namespace shell
