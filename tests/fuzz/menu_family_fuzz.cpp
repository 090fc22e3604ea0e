// The menu family as a page drives it: one call a line, "<command> <JSON
// arguments>", against menus that accept whatever is drawn. Every call is
// answered exactly once and a refusal is a text. The menus drawn are built
// from the family's tree, so a tree that held itself would never finish.

#include "fuzz_check.hpp"
#include "menu/about_info.hpp"
#include "shell/families/menu_family.hpp"
#include "tests/unit/support/task_runners.hpp"

#include <optional>
#include <string>

namespace {

using bridge::Json;

class AcceptingMenus final : public shell::MenuSystem {
public:
    base::Result<void> set_menu_bar(std::string_view, menu::MenuBar) override { return {}; }
    base::Result<void> popup_menu(std::string_view, menu::Submenu, std::optional<shell::MenuPoint>) override {
        return {};
    }
    bool set_system_menu(shell::SystemMenu, menu::Submenu) override { return false; }
};

using test_support::InlineTasks;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AcceptingMenus menus;
    shell::ResourceRegistry resources;
    shell::EventBus events([](std::string_view, std::string) {});
    const auto family = shell::make_menu_family(
        menus, resources, events,
        shell::DefaultMenuSource{"Orvane", "Orvane", menu::make_about_info("Orvane", "1.0.0", {}, {})});
    const bridge::Caller caller{"main", "main", "app://localhost/", {}};
    InlineTasks tasks;

    std::string_view input = fuzz::as_text(data, size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);

        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view command = line.substr(0, space);
        Json args = Json::parse(line.substr(space + 1), nullptr, false);
        if (args.is_discarded() || !family->handles(command)) continue;

        const bridge::Payload payload{std::move(args)};
        int answers = 0;
        std::optional<bridge::CallOutcome> outcome;
        family->invoke(bridge::Invocation{command, payload, caller, tasks},
                       bridge::Reply([&](bridge::CallOutcome settled) {
                           ++answers;
                           outcome = std::move(settled);
                       }));
        FUZZ_REQUIRE(answers == 1);
        if (!outcome->ok) FUZZ_REQUIRE(outcome->value.is_string() && !outcome->value.get<std::string>().empty());
    }
    return 0;
}
