#include "shell/gtk/posted_call.hpp"

#include "gtk_scripts.hpp"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace shell::gtk {

std::string copy_string(JSCValue* value) {
    const auto text = adopt<&g_free>(jsc_value_to_string(value));
    if (!text) throw std::runtime_error("a string could not be copied out of the script engine");
    return text.get();
}

namespace {

// Our script's measuring function, made once for each script context with
// the bridge's limits. It is kept on the context, not the window: a value
// lives in its own context, which a new page replaces.
JSCValue* posted_call_script(JSCContext* context) {
    static constexpr const char* k_script = "shell-bridge-posted-call";
    if (auto* cached = static_cast<JSCValue*>(g_object_get_data(G_OBJECT(context), k_script)); cached != nullptr) {
        return cached;
    }
    const std::string_view source = scripts::posted_call;
    const Owned<JSCValue> make =
        adopt(jsc_context_evaluate(context, source.data(), static_cast<gssize>(source.size())));
    Owned<JSCValue> script;
    if (make && jsc_value_is_function(make.get())) {
        script = adopt(jsc_value_function_call(make.get(), G_TYPE_DOUBLE,
                                               static_cast<double>(bridge::k_max_header_length), G_TYPE_DOUBLE,
                                               static_cast<double>(bridge::k_max_envelope_length), G_TYPE_NONE));
    }
    if (!script || !jsc_value_is_function(script.get())) {
        throw std::runtime_error("the bridge's script for posted calls does not run");
    }
    // The context takes the reference over.
    g_object_set_data_full(G_OBJECT(context), k_script, script.get(), g_object_unref);
    return script.release();
}

}  // namespace

std::optional<PostedHead> posted_head(JSCValue* post) {
    JSCValue* script = posted_call_script(jsc_value_get_context(post));
    const Owned<JSCValue> measured = adopt(jsc_value_function_call(script, JSC_TYPE_VALUE, post, G_TYPE_NONE));
    if (!measured || !jsc_value_is_string(measured.get())) return std::nullopt;
    std::string text = copy_string(measured.get());
    PostedHead posted;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (bridge::PostedPart& part : posted.parts) {
        if (at != text.data() && (at == end || *at++ != ' ')) return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, part.length);
        if (error != std::errc()) return std::nullopt;
        part.is_string = true;
        at = next;
    }
    if (at != end) {
        if (*at != '\n') return std::nullopt;
        posted.head = text.substr(static_cast<std::size_t>(at + 1 - text.data()));
    }
    return posted;
}

std::string copy_payload(JSCValue* post, const std::string& head) {
    // The post is the head, a line break and the payload: copied whole, which
    // costs less than a slice for the small calls that are most of them.
    std::string text = copy_string(post);
    if (text.size() <= head.size() || text.compare(0, head.size(), head) != 0 || text[head.size()] != '\n') {
        throw std::runtime_error("a posted call changed while it was read");
    }
    text.erase(0, head.size() + 1);
    return text;
}

}  // namespace shell::gtk
