/*
 * Builds the scripts a web view's pages receive. The isolated world gets the bridge's own script
 * unchanged. The page world gets a fixed sequence of texts: some are added as they stand, some are
 * wrapped by call into immediate calls with JSON arguments, and some are added only when the
 * window or security settings ask for them.
 */
#include "shell/page_scripts.hpp"

#include "bridge_scripts.hpp"
#include "shell_scripts.hpp"

#include <nlohmann/json.hpp>

namespace shell {

namespace {

// A script file that is a function expression, called with JSON arguments.
std::string call(std::string_view function_expression, std::initializer_list<nlohmann::json> arguments) {
    std::string text = "(";
    text.append(function_expression);
    text.append(")(");
    bool first = true;
    for (const auto& argument : arguments) {
        if (!first) text.append(", ");
        first = false;
        // dump with ensure_ascii set writes each argument as compact JSON with non-ASCII
        // characters escaped, so {"main", "view"} yields (f)("main", "view");
        text.append(argument.dump(-1, ' ', true));
    }
    text.append(");");
    return text;
}

}  // namespace

PageScripts compose_page_scripts(const PageScriptInputs& in) {
    PageScripts scripts;
    scripts.isolated = std::string(bridge::scripts::bridge_isolated);

    auto& page = scripts.page;
    page.emplace_back(scripts::shell_globals);
    page.push_back(call(bridge::scripts::bridge_transport, {std::string(in.bridge_key)}));
    page.push_back(call(bridge::scripts::bridge_labels, {in.window.label, std::string(in.webview_label)}));
    if (in.security.freeze_object_prototype) page.emplace_back(scripts::freeze_prototype);
    page.emplace_back(bridge::scripts::bridge_core);
    for (std::string_view family_script : in.family_scripts) page.emplace_back(family_script);
    if (in.window.zoom_hotkeys_enabled) page.emplace_back(scripts::zoom_keys);
    if (in.app_scripts) {
        for (std::string_view app_script : *in.app_scripts) page.emplace_back(app_script);
    }
    return scripts;
}

}  // namespace shell
