/*
 * Builds the "webview" command table. It has a listing of every web view with its window's label,
 * the position and size of one web view, and a developer-tools toggle that always fails with
 * k_no_devtools. The position and size commands find their target through target_webview, which
 * compares the optional `label` argument, or the caller's own web view label, against the current
 * snapshots. The table goes to TableFamily together with the print script.
 */
#include "shell/families/webview_family.hpp"

#include "shell/families/table_family.hpp"
#include "shell/window_json.hpp"
#include "shell_scripts.hpp"

namespace shell {

namespace {

base::Result<WebViewSnapshot> target_webview(const WindowSystem& windows, const bridge::Invocation& call) {
    bridge::CommandArgs args(call.command, call.payload);
    auto named = ORVANE_TRY(args.optional_string("label"));
    // The first snapshot with an equal label is returned, so if two web views share a label the
    // earlier one in the list is chosen. A label that matches nothing gives an error that quotes
    // it.
    const std::string& label = named.has_value() ? *named : call.caller.webview_label;
    for (WebViewSnapshot& webview : windows.webviews()) {
        if (webview.label == label) return std::move(webview);
    }
    return base::Error{"webview `" + label + "` not found"};
}

}  // namespace

std::unique_ptr<bridge::CommandFamily> make_webview_family(WindowSystem& windows) {
    TableFamily::Commands commands;
    commands["get_all_webviews"] = answer_with([&windows](const bridge::Invocation&) -> base::Result<bridge::Json> {
        bridge::Json list = bridge::Json::array();
        for (const WebViewSnapshot& webview : windows.webviews()) {
            // Each entry is an object of the form {"label": ..., "windowLabel": ...}. An empty
            // system answers with an empty array, not null.
            list.push_back({{"label", webview.label}, {"windowLabel", webview.window_label}});
        }
        return list;
    });
    commands["webview_position"] =
        answer_with([&windows](const bridge::Invocation& call) -> base::Result<bridge::Json> {
            auto webview = ORVANE_TRY(target_webview(windows, call));
            return position_json(webview.position);
        });
    commands["webview_size"] = answer_with([&windows](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        auto webview = ORVANE_TRY(target_webview(windows, call));
        return size_json(webview.size);
    });
    commands["internal_toggle_devtools"] = answer_with([](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return base::Error{std::string(k_no_devtools)};
    });
    return std::make_unique<TableFamily>("webview", std::vector<std::string_view>{scripts::print}, std::move(commands));
}

}  // namespace shell
