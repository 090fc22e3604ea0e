/*
 * Implements the "event" command family, plus helpers that other families share. Each command
 * parses its arguments from the invocation and checks event names and targets. It then calls the
 * shared EventBus to listen, unlisten or emit, with listeners keyed by the caller's web view
 * label. The id a listen returns is what unlisten later takes as eventId. publish_window_event is
 * the native side's path for window events into the same bus.
 */
#include "shell/families/event_family.hpp"

#include "shell/families/table_family.hpp"
#include "shell/window_json.hpp"
#include "shell_scripts.hpp"

#include <limits>

namespace shell {

base::Result<CallbackId> read_callback_id(const bridge::CommandArgs& args, std::string_view key) {
    auto value = ORVANE_TRY(args.unsigned_integer(key));
    // CallbackId's maximum bounds the value. An integer one past it fails as an invalid argument
    // under the given key.
    if (value > std::numeric_limits<CallbackId>::max()) {
        return base::Error{bridge::invalid_args(
            key, args.command(), "invalid value: integer `" + std::to_string(value) + "`, expected u32")};
    }
    return static_cast<CallbackId>(value);
}

base::Result<std::string> read_event_name(const bridge::CommandArgs& args, std::string_view key) {
    auto name = ORVANE_TRY(args.string(key));
    ORVANE_TRY(check_event_name(name));
    return name;
}

namespace {

base::Result<bridge::Json> optional_payload(const bridge::CommandArgs& args) {
    // A missing payload becomes JSON null, so emit and emit_to always hand the bus a value.
    auto payload = ORVANE_TRY(args.optional_value("payload"));
    return payload.value_or(bridge::Json());
}

// Pages emit their own events only: the shell's names speak for windows and
// the application.
base::Result<std::string> read_page_event_name(const bridge::CommandArgs& args) {
    auto name = read_event_name(args, "event");
    if (!name) return name;
    if (is_shell_event_name(*name)) {
        return base::Error{"the event `" + *name + "` is the shell's own: pages cannot emit it"};
    }
    return name;
}

// When the target is required, a missing key is an error; when it is optional, a missing key means
// any target. In both cases a target that is present but malformed is reported as an invalid
// "target" argument.
base::Result<EventTarget> read_target(const bridge::CommandArgs& args, bool required) {
    bridge::Json value;
    if (required) {
        auto given = ORVANE_TRY(args.value("target"));
        value = std::move(given);
    } else {
        auto given = ORVANE_TRY(args.optional_value("target"));
        if (!given.has_value()) return EventTarget::any();
        value = std::move(*given);
    }
    auto target = read_event_target(value);
    if (!target) return base::Error{bridge::invalid_args("target", args.command(), target.error())};
    return target;
}

}  // namespace

void publish_window_event(EventBus& bus, const WindowEvent& event) {
    EventMessage message = window_event_message(event);
    // The window's own listeners get its event first. Only a Destroyed event then also goes to
    // every listener, under the application-wide name, with the window's label as payload.
    bus.emit_to(EventTarget::window(event.label), message.name, message.payload);
    if (std::holds_alternative<WindowEvent::Destroyed>(event.what)) {
        bus.emit(k_window_destroyed_event, bridge::Json{{"label", event.label}});
    }
}

std::unique_ptr<bridge::CommandFamily> make_event_family(EventBus& bus) {
    TableFamily::Commands commands;
    commands["listen"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto event = ORVANE_TRY(read_event_name(args, "event"));
        // Without a target, the listener hears the event whatever it concerns.
        auto target = ORVANE_TRY(read_target(args, /*required=*/false));
        auto handler = ORVANE_TRY(read_callback_id(args, "handler"));
        auto id = ORVANE_TRY(bus.listen(call.caller.webview_label, std::move(event), std::move(target), handler));
        return bridge::Json(id);
    });
    commands["unlisten"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto event = ORVANE_TRY(read_event_name(args, "event"));
        auto id = ORVANE_TRY(read_callback_id(args, "eventId"));
        // Unlistening twice, or after the listener went with its page, is no error.
        bus.unlisten(call.caller.webview_label, event, id);
        return bridge::Json();
    });
    commands["emit"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto event = ORVANE_TRY(read_page_event_name(args));
        auto payload = ORVANE_TRY(optional_payload(args));
        bus.emit(event, payload);
        return bridge::Json();
    });
    commands["emit_to"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        // The target is read before the event name, so a bad target is the error reported even
        // when the name is also bad.
        auto target = ORVANE_TRY(read_target(args, /*required=*/true));
        auto event = ORVANE_TRY(read_page_event_name(args));
        auto payload = ORVANE_TRY(optional_payload(args));
        bus.emit_to(target, event, payload);
        return bridge::Json();
    });
    return std::make_unique<TableFamily>("event", std::vector<std::string_view>{scripts::event_unlisten},
                                         std::move(commands));
}

}  // namespace shell
