#pragma once

// The event bus between pages and the native side. A page listens for an
// event by name on a target and hands over a callback id; an emitted event
// reaches every listener whose target it matches, by running the page's
// callback in the page that registered it. A page's listeners go with the
// page: when the web view shows another page, or goes away, they are dropped.

#include "base/result.hpp"
#include "bridge/command_args.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Where an event is sent, or what a listener listens on.
struct EventTarget {
    enum class Kind { any, any_label, window, webview };
    Kind kind = Kind::any;
    std::string label;  // empty for `any`

    static EventTarget any() { return {}; }
    static EventTarget any_label(std::string label) { return {Kind::any_label, std::move(label)}; }
    static EventTarget window(std::string label) { return {Kind::window, std::move(label)}; }
    static EventTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
    bool operator==(const EventTarget&) const = default;
};

// Whether an event sent to `sent_to` reaches a listener on `listening_on`:
// `any` on either side matches everything, `any_label` matches its label in
// any kind, and otherwise kind and label must both agree.
bool reaches(const EventTarget& sent_to, const EventTarget& listening_on);

// Reads a target from its JSON forms: a label text (any kind with that
// label), or {"kind": "any"}, or {"kind": "window" | "webview" | "any_label",
// "label": "..."}. The error is the reason, for the argument refusal.
base::Result<EventTarget> read_event_target(const bridge::Json& value);

// Event names are non-empty and made of ASCII letters, digits, "-", "/", ":"
// and "_". The error is the complete refusal text.
base::Result<void> check_event_name(std::string_view name);

// Names the shell emits itself ("window:...", "app:...", "menu:..."): pages
// cannot emit them, so a page cannot speak for a window, the application or
// a menu.
bool is_shell_event_name(std::string_view name);

using ListenerId = std::uint32_t;
using CallbackId = std::uint32_t;

// A page cannot make the bus grow without bound.
inline constexpr std::size_t k_max_listeners_per_webview = 4096;

// The script that runs a page's callback with one event:
// {"event": name, "id": listener id, "payload": payload}.
std::string event_delivery_script(CallbackId handler, std::string_view event, ListenerId id,
                                  const bridge::Json& payload);

// A payload as the delivery script writes it: JSON in ASCII only, so that no
// character of it can end the script's text early.
std::string serialise_event_payload(const bridge::Json& payload);

// The same script, from a payload serialised once for every listener.
std::string event_delivery_script_of_text(CallbackId handler, std::string_view event, ListenerId id,
                                          std::string_view payload_text);

// Main thread only: listeners are added by commands and events are emitted
// by commands and by the backend's window events, all on the main thread.
class EventBus {
public:
    // Runs a script in the page that the web view shows now.
    using Deliver = std::function<void(std::string_view webview_label, std::string script)>;

    // Turns a payload into its script text; one emit calls it at most once,
    // whatever the number of listeners.
    using Serialise = std::function<std::string(const bridge::Json& payload)>;

    explicit EventBus(Deliver deliver, Serialise serialise = serialise_event_payload)
        : m_deliver(std::move(deliver)), m_serialise(std::move(serialise)) {}

    // The listener of the web view's page; refused when its table is full.
    base::Result<ListenerId> listen(std::string_view webview_label, std::string event, EventTarget target,
                                    CallbackId handler);
    // Removes the web view's own listener of that event; false when it has
    // none of that id (another web view's listener is never touched).
    bool unlisten(std::string_view webview_label, std::string_view event, ListenerId id);

    // To every listener of the event; answers how many were reached.
    std::size_t emit(std::string_view event, const bridge::Json& payload);
    // To the listeners whose target the event reaches.
    std::size_t emit_to(const EventTarget& target, std::string_view event, const bridge::Json& payload);

    // The web view's page is gone: its listeners go with it.
    void drop_webview(std::string_view webview_label);

    std::size_t listener_count(std::string_view webview_label) const;

private:
    struct Listener {
        ListenerId id;
        std::string webview;
        std::string event;
        EventTarget target;
        CallbackId handler;
    };

    std::size_t deliver_matching(const EventTarget& target, std::string_view event, const bridge::Json& payload);

    Deliver m_deliver;
    Serialise m_serialise;
    std::vector<Listener> m_listeners;  // in the order they were added, which is the order of delivery
    ListenerId m_next_id = 1;
};

}  // namespace shell
