#include "shell/families/event_family.hpp"

#include "shell/families/table_family.hpp"
#include "shell/families/window_json.hpp"
#include "shell_scripts.hpp"

#include <limits>

namespace shell {

base::Result<CallbackId> read_callback_id(const bridge::CommandArgs& args, std::string_view key) {
    auto value = args.unsigned_integer(key);
    if (!value) return base::Error{value.error()};
    if (*value > std::numeric_limits<CallbackId>::max()) {
        return base::Error{bridge::invalid_args(
            key, args.command(), "invalid value: integer `" + std::to_string(*value) + "`, expected u32")};
    }
    return static_cast<CallbackId>(*value);
}

base::Result<std::string> read_event_name(const bridge::CommandArgs& args, std::string_view key) {
    auto name = args.string(key);
    if (!name) return base::Error{name.error()};
    if (auto checked = check_event_name(*name); !checked) return base::Error{checked.error()};
    return name;
}

namespace {

base::Result<bridge::Json> optional_payload(const bridge::CommandArgs& args) {
    auto payload = args.optional_value("payload");
    if (!payload) return base::Error{payload.error()};
    return payload->value_or(bridge::Json());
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

base::Result<EventTarget> read_target(const bridge::CommandArgs& args, bool required) {
    bridge::Json value;
    if (required) {
        auto given = args.value("target");
        if (!given) return base::Error{given.error()};
        value = std::move(*given);
    } else {
        auto given = args.optional_value("target");
        if (!given) return base::Error{given.error()};
        if (!given->has_value()) return EventTarget::any();
        value = std::move(**given);
    }
    auto target = read_event_target(value);
    if (!target) return base::Error{bridge::invalid_args("target", args.command(), target.error())};
    return target;
}

}  // namespace

void publish_window_event(EventBus& bus, const WindowEvent& event) {
    EventMessage message = window_event_message(event);
    bus.emit_to(EventTarget::window(event.label), message.name, message.payload);
    if (std::holds_alternative<WindowEvent::Destroyed>(event.what)) {
        bus.emit(k_window_destroyed_event, bridge::Json{{"label", event.label}});
    }
}

std::unique_ptr<bridge::CommandFamily> make_event_family(EventBus& bus) {
    TableFamily::Commands commands;
    commands["listen"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto event = read_event_name(args, "event");
        if (!event) return base::Error{event.error()};
        auto target = read_target(args, /*required=*/false);
        if (!target) return base::Error{target.error()};
        auto handler = read_callback_id(args, "handler");
        if (!handler) return base::Error{handler.error()};
        auto id = bus.listen(call.caller.webview_label, std::move(*event), std::move(*target), *handler);
        if (!id) return base::Error{id.error()};
        return bridge::Json(*id);
    });
    commands["unlisten"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto event = read_event_name(args, "event");
        if (!event) return base::Error{event.error()};
        auto id = read_callback_id(args, "eventId");
        if (!id) return base::Error{id.error()};
        // Unlistening twice, or after the listener went with its page, is no error.
        bus.unlisten(call.caller.webview_label, *event, *id);
        return bridge::Json();
    });
    commands["emit"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto event = read_page_event_name(args);
        if (!event) return base::Error{event.error()};
        auto payload = optional_payload(args);
        if (!payload) return base::Error{payload.error()};
        bus.emit(*event, *payload);
        return bridge::Json();
    });
    commands["emit_to"] = answer_with([&bus](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        bridge::CommandArgs args(call.command, call.payload);
        auto target = read_target(args, /*required=*/true);
        if (!target) return base::Error{target.error()};
        auto event = read_page_event_name(args);
        if (!event) return base::Error{event.error()};
        auto payload = optional_payload(args);
        if (!payload) return base::Error{payload.error()};
        bus.emit_to(*target, *event, *payload);
        return bridge::Json();
    });
    return std::make_unique<TableFamily>("event", std::vector<std::string_view>{scripts::event_unlisten},
                                         std::move(commands));
}

}  // namespace shell
