/*
 * Serves the "resources" family, whose only command, `close`, drops one numbered object from the
 * calling web view's table. It reports a missing number as an error and answers null on success.
 */
#include "shell/families/resources_family.hpp"

#include "shell/families/table_family.hpp"

#include <limits>

namespace shell {

std::unique_ptr<bridge::CommandFamily> make_resources_family(ResourceRegistry& resources) {
    TableFamily::Commands commands;
    commands["close"] = answer_with([&resources](const bridge::Invocation& call) -> base::Result<bridge::Json> {
        auto rid = ORVANE_TRY(bridge::CommandArgs(call.command, call.payload).unsigned_integer("rid"));
        // No table hands out numbers this large, so none holds one.
        if (rid > std::numeric_limits<ResourceId>::max()) {
            return base::Error{"resource id " + std::to_string(rid) + " not found"};
        }
        // The number is looked up together with the caller's web view label, so the same number in
        // another web view's table is a different entry.
        if (auto closed = resources.close(call.caller.webview_label, static_cast<ResourceId>(rid)); !closed) {
            return base::Error{closed.error()};
        }
        return bridge::Json();
    });
    return std::make_unique<TableFamily>("resources", std::vector<std::string_view>{}, std::move(commands));
}

}  // namespace shell
