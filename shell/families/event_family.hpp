#pragma once

// The event family: pages listen for events, stop listening, and emit events
// to every listener or to one target, over the shell's event bus.

#include "bridge/command_family.hpp"
#include "shell/event_bus.hpp"
#include "shell/window_system.hpp"

#include <memory>

namespace shell {

std::unique_ptr<bridge::CommandFamily> make_event_family(EventBus& bus);

// Reads a callback id that a page's transformCallback made (32 bits).
base::Result<CallbackId> read_callback_id(const bridge::CommandArgs& args, std::string_view key);

// Reads an event name and checks its form.
base::Result<std::string> read_event_name(const bridge::CommandArgs& args, std::string_view key);

// A window event, on its way to the pages: to the listeners of that window
// (and those listening on everything), and, when the window has gone, the
// application's event to every listener.
void publish_window_event(EventBus& bus, const WindowEvent& event);

}  // namespace shell
