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

std::optional<std::array<PostedPart, 3>> posted_parts(JSCValue* post) {
    JSCContext* context = jsc_value_get_context(post);
    static constexpr const char* k_lengths_of = "shell-bridge-posted-call-lengths";
    auto* lengths_of = static_cast<JSCValue*>(g_object_get_data(G_OBJECT(context), k_lengths_of));
    if (lengths_of == nullptr) {
        const std::string_view source = scripts::posted_call_lengths;
        lengths_of = jsc_context_evaluate(context, source.data(), static_cast<gssize>(source.size()));
        if (lengths_of == nullptr || !jsc_value_is_function(lengths_of)) {
            if (lengths_of != nullptr) g_object_unref(lengths_of);
            return std::nullopt;
        }
        g_object_set_data_full(G_OBJECT(context), k_lengths_of, lengths_of, g_object_unref);
    }
    const ScriptValue lengths = adopt(jsc_value_function_call(lengths_of, JSC_TYPE_VALUE, post, G_TYPE_NONE));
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

}  // namespace shell::gtk
