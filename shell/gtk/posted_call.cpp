#include "shell/gtk/posted_call.hpp"

#include "gtk_scripts.hpp"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace shell::gtk {

std::string copy_string(JSCValue* value) {
    const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), g_free);
    if (!text) throw std::runtime_error("a string could not be copied out of the script engine");
    return text.get();
}

namespace {

// Our script object with the methods `lengths` and `slice`, made once for
// each script context.
JSCValue* posted_call_script(JSCContext* context) {
    static constexpr const char* k_script = "shell-bridge-posted-call";
    auto* script = static_cast<JSCValue*>(g_object_get_data(G_OBJECT(context), k_script));
    if (script != nullptr) return script;
    const std::string_view source = scripts::posted_call;
    script = jsc_context_evaluate(context, source.data(), static_cast<gssize>(source.size()));
    if (script == nullptr || !jsc_value_is_object(script)) {
        if (script != nullptr) g_object_unref(script);
        throw std::runtime_error("the bridge's script for posted calls does not run");
    }
    g_object_set_data_full(G_OBJECT(context), k_script, script, g_object_unref);
    return script;
}

}  // namespace

std::optional<std::array<PostedPart, 3>> posted_parts(JSCValue* post) {
    JSCValue* script = posted_call_script(jsc_value_get_context(post));
    const ScriptValue lengths = adopt(jsc_value_object_invoke_method(
        script, "lengths", JSC_TYPE_VALUE, post, G_TYPE_UINT, static_cast<guint>(k_max_header_length), G_TYPE_NONE));
    if (!lengths || !jsc_value_is_string(lengths.get())) return std::nullopt;
    const std::string text = copy_string(lengths.get());
    std::array<PostedPart, 3> parts;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (PostedPart& part : parts) {
        if (at != text.data() && (at == end || *at++ != ' ')) return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, part.length);
        if (error != std::errc()) return std::nullopt;
        part.is_string = true;
        at = next;
    }
    if (at != end) return std::nullopt;
    return parts;
}

std::string copy_slice(JSCValue* post, std::size_t from, std::size_t to) {
    JSCValue* script = posted_call_script(jsc_value_get_context(post));
    const ScriptValue slice = adopt(jsc_value_object_invoke_method(script, "slice", JSC_TYPE_VALUE, post, G_TYPE_DOUBLE,
                                                                   static_cast<double>(from), G_TYPE_DOUBLE,
                                                                   static_cast<double>(to), G_TYPE_NONE));
    if (!slice || !jsc_value_is_string(slice.get())) throw std::runtime_error("a posted call could not be sliced");
    return copy_string(slice.get());
}

}  // namespace shell::gtk
