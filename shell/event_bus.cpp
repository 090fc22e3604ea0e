/*
 * Keeps the bridge's listener table and turns emitted events into scripts. listen appends a
 * Listener with a fresh id, while unlisten and drop_webview remove listeners by web view. emit and
 * emit_to both go through deliver_matching: it filters listeners by event name and reaches,
 * serialises the payload once with m_serialise, and hands one script per listener to m_deliver.
 * read_event_target and check_event_name check what pages send before it reaches the bus.
 */
#include "shell/event_bus.hpp"

#include "shell_scripts.hpp"

#include <algorithm>

namespace shell {

namespace {

// Only the ASCII ranges count as letters and digits; anything else, such as a space or ".", makes
// a name invalid.
bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
}

base::Result<EventTarget::Kind> read_kind(std::string_view kind) {
    if (kind == "any") return EventTarget::Kind::any;
    if (kind == "any_label") return EventTarget::Kind::any_label;
    if (kind == "window") return EventTarget::Kind::window;
    if (kind == "webview") return EventTarget::Kind::webview;
    return base::Error{"unknown target kind `" + std::string(kind) +
                       "`, expected one of `any`, `any_label`, `window`, `webview`"};
}

}  // namespace

bool reaches(const EventTarget& sent_to, const EventTarget& listening_on) {
    using Kind = EventTarget::Kind;
    // any beats every other kind, so any on one side and window or any_label on the other still
    // match.
    if (sent_to.kind == Kind::any || listening_on.kind == Kind::any) return true;
    // With any_label on either side only the labels are compared: any_label "main" reaches window
    // "main" and webview "main", but window "main" does not reach webview "main".
    if (sent_to.kind == Kind::any_label || listening_on.kind == Kind::any_label) {
        return sent_to.label == listening_on.label;
    }
    return sent_to.kind == listening_on.kind && sent_to.label == listening_on.label;
}

base::Result<EventTarget> read_event_target(const bridge::Json& value) {
    // A bare string is a label of any kind, not a window label.
    if (value.is_string()) return EventTarget::any_label(value.get<std::string>());
    if (!value.is_object()) {
        return base::Error{bridge::type_mismatch_reason(value, "a label or an object with `kind` and `label`")};
    }
    auto kind_field = value.find("kind");
    if (kind_field == value.end() || !kind_field->is_string()) {
        return base::Error{"a target object needs `kind` as a string"};
    }
    auto kind = ORVANE_TRY(read_kind(kind_field->get_ref<const std::string&>()));
    auto label_field = value.find("label");
    // A null label counts as absent, so {"kind":"any","label":null} is accepted.
    const bool has_label = label_field != value.end() && !label_field->is_null();
    if (kind == EventTarget::Kind::any) {
        if (has_label) return base::Error{"a target of kind `any` takes no `label`"};
        return EventTarget::any();
    }
    // Every kind but any needs a string label, and the refusal repeats the kind as it was written.
    if (!has_label || !label_field->is_string()) {
        return base::Error{"a target of kind `" + kind_field->get<std::string>() + "` needs `label` as a string"};
    }
    return EventTarget{kind, label_field->get<std::string>()};
}

base::Result<void> check_event_name(std::string_view name) {
    if (!name.empty() && std::all_of(name.begin(), name.end(), is_name_character)) return {};
    return base::Error{"invalid event name `" + std::string(name) +
                       "`: it must be non-empty and hold only ASCII letters, digits, `-`, `/`, `:` and `_`"};
}

bool is_shell_event_name(std::string_view name) {
    return name.starts_with("window:") || name.starts_with("app:") || name.starts_with("menu:");
}

std::string serialise_event_payload(const bridge::Json& payload) {
    return payload.dump(-1, ' ', /*ensure_ascii=*/true, bridge::Json::error_handler_t::replace);
}

std::string event_delivery_script_of_text(CallbackId handler, std::string_view event, ListenerId id,
                                          std::string_view payload_text) {
    // The message {"event", "id", "payload"} written out by hand around the
    // payload's text, keys in the order the JSON writer puts them.
    std::string script = "(";
    script.append(scripts::run_callback);
    script.append(")(").append(std::to_string(handler)).append(", ");
    // The event name passes through the same serialiser so that it is quoted and escaped as JSON;
    // the payload text is inserted unchanged.
    script.append("{\"event\":").append(serialise_event_payload(bridge::Json(event)));
    script.append(",\"id\":").append(std::to_string(id));
    script.append(",\"payload\":").append(payload_text);
    script.append("});");
    return script;
}

std::string event_delivery_script(CallbackId handler, std::string_view event, ListenerId id,
                                  const bridge::Json& payload) {
    return event_delivery_script_of_text(handler, event, id, serialise_event_payload(payload));
}

base::Result<ListenerId> EventBus::listen(std::string_view webview_label, std::string event, EventTarget target,
                                          CallbackId handler) {
    // The limit counts only this web view's listeners; other web views do not use up its share.
    if (listener_count(webview_label) >= k_max_listeners_per_webview) {
        return base::Error{"this page has " + std::to_string(k_max_listeners_per_webview) +
                           " event listeners, the most a page may have"};
    }
    // Ids go up by one per listener; after the largest uint32 value the counter wraps and skips 0.
    ListenerId id = m_next_id++;
    if (m_next_id == 0) m_next_id = 1;  // 0 is never an id
    m_listeners.push_back(Listener{id, std::string(webview_label), std::move(event), std::move(target), handler});
    return id;
}

bool EventBus::unlisten(std::string_view webview_label, std::string_view event, ListenerId id) {
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const Listener& listener) {
        // Id, web view and event name must all match, so an id from another web view or another
        // event removes nothing.
        return listener.id == id && listener.webview == webview_label && listener.event == event;
    });
    if (found == m_listeners.end()) return false;
    m_listeners.erase(found);
    return true;
}

std::size_t EventBus::emit(std::string_view event, const bridge::Json& payload) {
    return deliver_matching(EventTarget::any(), event, payload);
}

std::size_t EventBus::emit_to(const EventTarget& target, std::string_view event, const bridge::Json& payload) {
    return deliver_matching(target, event, payload);
}

std::size_t EventBus::deliver_matching(const EventTarget& target, std::string_view event, const bridge::Json& payload) {
    // Chosen first and delivered after, so that delivery cannot disturb the walk.
    std::vector<Listener> chosen;
    for (const Listener& listener : m_listeners) {
        if (listener.event == event && reaches(target, listener.target)) chosen.push_back(listener);
    }
    // With no listener chosen, the payload is never serialised.
    if (chosen.empty()) return 0;
    // Once, however many listeners: a large payload costs its size, not its
    // size times the listeners, in serialising.
    const std::string payload_text = m_serialise(payload);
    for (const Listener& listener : chosen) {
        m_deliver(listener.webview, event_delivery_script_of_text(listener.handler, event, listener.id, payload_text));
    }
    // The count is of listeners chosen, whatever m_deliver did with each script.
    return chosen.size();
}

void EventBus::drop_webview(std::string_view webview_label) {
    // Removes every listener the web view registered, whatever its event or target.
    std::erase_if(m_listeners, [&](const Listener& listener) { return listener.webview == webview_label; });
}

std::size_t EventBus::listener_count(std::string_view webview_label) const {
    return static_cast<std::size_t>(
        std::count_if(m_listeners.begin(), m_listeners.end(),
                      [&](const Listener& listener) { return listener.webview == webview_label; }));
}

}  // namespace shell
