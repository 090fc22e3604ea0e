// The menu family as pages call it, against a recording menu system: menus
// built item by item and read back, what gets drawn and redrawn, the events
// of chosen items, and every way a call is refused.

#include "shell/families/menu_family.hpp"

#include "menu/default_menu_bar.hpp"
#include "shell/families/image_resource.hpp"
#include "tests/unit/support/family_call.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using bridge::Json;
using shell::MenuPoint;

// Remembers what the family asked to draw.
class RecordingMenus final : public shell::MenuSystem {
public:
    // One `set_menu_bar` call: the window label (empty for the application-wide bar, as shown
    // below) and the bar as drawn.
    struct Bar {
        std::string window;
        menu::MenuBar bar;
    };
    // One `popup_menu` call. `at` is empty when the page gave no point.
    struct Popup {
        std::string window;
        menu::Submenu menu;
        std::optional<MenuPoint> at;
    };

    // The label "gone" is the only one refused and stands for a window that has closed. Every
    // other bar is recorded in call order.
    base::Result<void> set_menu_bar(std::string_view window_label, menu::MenuBar bar) override {
        if (window_label == "gone") return base::Error{"window gone not found"};
        bars.push_back({std::string(window_label), std::move(bar)});
        return {};
    }
    base::Result<void> popup_menu(std::string_view window_label, menu::Submenu menu,
                                  std::optional<MenuPoint> at) override {
        popups.push_back({std::string(window_label), std::move(menu), at});
        return {};
    }
    // Records the submenu before answering, even when the answer is false, so `system_menus` shows
    // what was asked and not only what was accepted.
    bool set_system_menu(shell::SystemMenu role, menu::Submenu menu) override {
        system_menus.emplace_back(role, std::move(menu));
        return has_system_menus;
    }

    std::vector<Bar> bars;
    std::vector<Popup> popups;
    std::vector<std::pair<shell::SystemMenu, menu::Submenu>> system_menus;
    // False by default: the family is told the system has no such menus until a test says
    // otherwise.
    bool has_system_menus = false;
};

// An answer reduced to its success flag and value. On refusal, the value holds the error text.
struct Outcome {
    bool ok = false;
    Json value;
};

class MenuFamily : public testing::Test {
protected:
    // `events` appends each script, with the web view it targets, to `delivered`. The family is
    // built from `menus`, `resources` and `events`, so all three must be declared above it, as
    // they are.
    MenuFamily()
        : events([this](std::string_view webview, std::string script) { delivered.emplace_back(webview, script); }),
          family(shell::make_menu_family(
              menus, resources, events,
              shell::DefaultMenuSource{"Orvane", "Orvane", menu::make_about_info("Orvane", "1.0.0", {}, {})})) {}

    // Runs one command as the given web view, "main" unless a test names another.
    Outcome call(std::string_view command, Json args, std::string webview = "main") {
        const test_support::Answer answer =
            test_support::FamilyCaller(*family, {.webview = std::move(webview)}).call(command, std::move(args));
        // Menu commands must answer within the call. An answer left for later counts as a failure
        // and yields an empty Outcome.
        EXPECT_EQ(answer.times, 1) << command << " was not answered at once";
        return answer.times == 1 ? Outcome{answer.outcome.ok, answer.outcome.value} : Outcome{};
    }

    // The resource id of a call that made something.
    std::uint64_t made(std::string_view command, Json args) {
        const Outcome outcome = call(command, std::move(args));
        EXPECT_TRUE(outcome.ok) << command << ": " << outcome.value.dump();
        // A menu `new` answers an object, not a bare number; only its `rid` is taken, and 0 on
        // failure.
        return outcome.ok ? outcome.value.at("rid").get<std::uint64_t>() : 0;
    }

    std::string refusal(std::string_view command, Json args) {
        const Outcome outcome = call(command, std::move(args));
        EXPECT_FALSE(outcome.ok) << command << " answered " << outcome.value.dump();
        // Error values are strings. Anything else is dumped so the mismatch is visible.
        return outcome.value.is_string() ? outcome.value.get<std::string>() : outcome.value.dump();
    }

    RecordingMenus menus;
    shell::ResourceRegistry resources;
    std::vector<std::pair<std::string, std::string>> delivered;
    shell::EventBus events;
    std::unique_ptr<bridge::CommandFamily> family;
};

// Command names match exactly, so "New" is not "new". Commands of other families are not handled.
TEST_F(MenuFamily, HandlesExactlyItsCommands) {
    for (std::string_view command : {"new",
                                     "append",
                                     "prepend",
                                     "insert",
                                     "remove",
                                     "remove_at",
                                     "items",
                                     "get",
                                     "popup",
                                     "create_default",
                                     "set_as_app_menu",
                                     "set_as_window_menu",
                                     "text",
                                     "set_text",
                                     "is_enabled",
                                     "set_enabled",
                                     "set_accelerator",
                                     "is_checked",
                                     "set_checked",
                                     "set_icon",
                                     "set_as_windows_menu_for_nsapp",
                                     "set_as_help_menu_for_nsapp"}) {
        EXPECT_TRUE(family->handles(command)) << command;
    }
    EXPECT_EQ(family->name(), "menu");
    EXPECT_FALSE(family->handles("New"));
    EXPECT_FALSE(family->handles("close"));
}

// Traced: `file` starts as [open]; append gives [open, wrap]; insert at 1 gives [open, line,
// wrap]; prepend gives [copy, open, line, wrap].
TEST_F(MenuFamily, MenuBuiltItemByItemReadsBack) {
    const auto open = made("new", {{"kind", "MenuItem"}, {"id", "open"}, {"text", "Open"}});
    const auto wrap = made("new", {{"kind", "CheckMenuItem"}, {"text", "Wrap"}, {"checked", true}});
    const auto line = made("new", {{"kind", "PredefinedMenuItem"}, {"item", "separator"}});
    const auto file = made("new", {{"kind", "Submenu"}, {"id", "file"}, {"text", "File"}, {"items", {open}}});
    ASSERT_TRUE(call("append", {{"rid", file}, {"items", {wrap}}}).ok);
    ASSERT_TRUE(call("insert", {{"rid", file}, {"items", {line}}, {"position", 1}}).ok);
    const auto copy = made("new", {{"kind", "PredefinedMenuItem"}, {"item", "copy"}});
    ASSERT_TRUE(call("prepend", {{"rid", file}, {"items", {copy}}}).ok);

    const Outcome listed = call("items", {{"rid", file}});
    ASSERT_TRUE(listed.ok);
    ASSERT_EQ(listed.value.size(), 4u);
    EXPECT_EQ(listed.value[0]["kind"], "PredefinedMenuItem");
    EXPECT_EQ(listed.value[0]["rid"], copy);
    // An item's entry holds exactly its rid, its identifier and its kind.
    EXPECT_EQ(listed.value[1], (Json{{"rid", open}, {"id", "open"}, {"kind", "MenuItem"}}));
    EXPECT_EQ(listed.value[2]["rid"], line);
    EXPECT_EQ(listed.value[3]["rid"], wrap);
    EXPECT_EQ(listed.value[3]["kind"], "CheckMenuItem");
    // Identifiers that the page did not give are made up, and distinct.
    EXPECT_NE(listed.value[2]["id"], listed.value[3]["id"]);

    // A predefined item takes its standard title, the application name filled in.
    EXPECT_EQ(call("text", {{"rid", copy}}).value, "Copy");
    const auto quit = made("new", {{"kind", "PredefinedMenuItem"}, {"item", "quit"}});
    // The quit item's standard title ends with the application name given to the family.
    EXPECT_EQ(call("text", {{"rid", quit}}).value, "Quit Orvane");

    // get searches below submenus too.
    const auto bar = made("new", {{"kind", "Menu"}, {"items", {file}}});
    // `get` finds `open` by the page's identifier, one level down inside `file`.
    EXPECT_EQ(call("get", {{"rid", bar}, {"id", "open"}}).value,
              (Json{{"rid", open}, {"id", "open"}, {"kind", "MenuItem"}}));
    EXPECT_EQ(call("get", {{"rid", bar}, {"id", "file"}}).value["rid"], file);
    // An unknown identifier answers null rather than an error.
    EXPECT_TRUE(call("get", {{"rid", bar}, {"id", "nothing"}}).value.is_null());

    // Removing: by position answers what went; by item answers null.
    const Outcome removed = call("remove_at", {{"rid", file}, {"position", 2}});
    // Position 2 of [copy, open, line, wrap] is `line`, and the answer names it.
    ASSERT_TRUE(removed.ok);
    EXPECT_EQ(removed.value["rid"], line);
    EXPECT_TRUE(call("remove", {{"rid", file}, {"item", copy}}).value.is_null());
    const Outcome left = call("items", {{"rid", file}});
    // After both removals `file` holds [open, wrap].
    ASSERT_EQ(left.value.size(), 2u);
    EXPECT_EQ(left.value[0]["rid"], open);
    EXPECT_EQ(left.value[1]["rid"], wrap);
    // What went is free to go elsewhere.
    EXPECT_TRUE(call("append", {{"rid", bar}, {"items", {copy}}}).ok);
}

TEST_F(MenuFamily, TextEnabledAndCheckedRoundTrip) {
    // `enabled` can be set at creation, and reads back as given.
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "Save"}, {"enabled", false}});
    const auto check = made("new", {{"kind", "CheckMenuItem"}, {"text", "Bold"}});
    const auto submenu = made("new", {{"kind", "Submenu"}, {"text", "Format"}});

    EXPECT_EQ(call("text", {{"rid", item}}).value, "Save");
    EXPECT_TRUE(call("set_text", {{"rid", item}, {"text", "Save As\u2026"}}).ok);
    EXPECT_EQ(call("text", {{"rid", item}}).value, "Save As\u2026");
    // Empty text is accepted for a submenu and reads back empty.
    EXPECT_TRUE(call("set_text", {{"rid", submenu}, {"text", ""}}).ok);
    EXPECT_EQ(call("text", {{"rid", submenu}}).value, "");

    EXPECT_EQ(call("is_enabled", {{"rid", item}}).value, false);
    EXPECT_TRUE(call("set_enabled", {{"rid", item}, {"enabled", true}}).ok);
    EXPECT_EQ(call("is_enabled", {{"rid", item}}).value, true);
    // A submenu never disabled reads as enabled.
    EXPECT_EQ(call("is_enabled", {{"rid", submenu}}).value, true);

    // A check item made without `checked` starts unchecked.
    EXPECT_EQ(call("is_checked", {{"rid", check}}).value, false);
    EXPECT_TRUE(call("set_checked", {{"rid", check}, {"checked", true}}).ok);
    EXPECT_EQ(call("is_checked", {{"rid", check}}).value, true);
}

TEST_F(MenuFamily, CommandsRefuseTheWrongKindOfMenuResource) {
    const auto bar = made("new", {{"kind", "Menu"}});
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "A"}});
    const auto line = made("new", {{"kind", "PredefinedMenuItem"}, {"item", "separator"}});
    const auto copy = made("new", {{"kind", "PredefinedMenuItem"}, {"item", "copy"}});
    const std::string bar_id = std::to_string(bar);
    const std::string item_id = std::to_string(item);
    const std::string line_id = std::to_string(line);
    const std::string copy_id = std::to_string(copy);
    struct Case {
        std::string command;
        Json args;
        std::string error;
    };
    // Each message names the command, the kinds it takes and the kind it was given. Text and
    // enabling are refused by what the resource lacks.
    const Case cases[] = {
        {"items", {{"rid", item}}, "`items` takes a Menu or Submenu; resource id " + item_id + " is a MenuItem"},
        {"is_checked",
         {{"rid", item}},
         "`is_checked` takes a CheckMenuItem; resource id " + item_id + " is a MenuItem"},
        {"set_icon",
         {{"rid", item}, {"icon", nullptr}},
         "`set_icon` takes an IconMenuItem; resource id " + item_id + " is a MenuItem"},
        {"set_accelerator",
         {{"rid", copy}, {"accelerator", nullptr}},
         "`set_accelerator` takes a MenuItem, CheckMenuItem or IconMenuItem; resource id " + copy_id +
             " is a PredefinedMenuItem"},
        {"set_as_app_menu",
         {{"rid", item}},
         "`set_as_app_menu` takes a Menu; resource id " + item_id + " is a MenuItem"},
        {"set_as_help_menu_for_nsapp",
         {{"rid", bar}},
         "`set_as_help_menu_for_nsapp` takes a Submenu; resource id " + bar_id + " is a Menu"},
        {"text", {{"rid", bar}}, "resource id " + bar_id + " is a Menu, which has no text"},
        {"set_text",
         {{"rid", line}, {"text", "x"}},
         "resource id " + line_id + " is a predefined separator, which has no text"},
        {"set_enabled",
         {{"rid", bar}, {"enabled", false}},
         "resource id " + bar_id + " is a Menu, which cannot be enabled or disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(refusal(c.command, c.args), c.error);
    }
    // Refused calls draw nothing.
    EXPECT_TRUE(menus.bars.empty());
}

TEST_F(MenuFamily, UnknownAndForeignResourceIdsAreClearErrors) {
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "A"}});
    // A resource of another family in the same table, used to show a lookup that finds the wrong
    // kind.
    auto image = resources.add("main", std::make_shared<shell::ImageResource>(shell::RgbaImage{1, 1, {1, 2, 3, 4}}));
    ASSERT_TRUE(image.ok());
    const std::string image_id = std::to_string(*image);

    EXPECT_EQ(refusal("text", {{"rid", 999}}), "resource id 999 not found");
    // 2^32 is not cut to a smaller number; it is looked up whole and reported whole.
    EXPECT_EQ(refusal("text", {{"rid", 4294967296ULL}}), "resource id 4294967296 not found");
    // The image is found but is of the wrong kind, which gives a message different from "not
    // found".
    EXPECT_EQ(refusal("text", {{"rid", *image}}), "resource id " + image_id + " is not of the kind this command takes");
    EXPECT_EQ(refusal("append", {{"rid", 999}, {"items", Json::array()}}), "resource id 999 not found");
    // Another web view's table is another table.
    const Outcome elsewhere = call("text", {{"rid", item}}, "other");
    EXPECT_FALSE(elsewhere.ok);
    EXPECT_EQ(elsewhere.value, "resource id " + std::to_string(item) + " not found");
    // A closed item is gone for commands.
    ASSERT_TRUE(resources.close("main", static_cast<shell::ResourceId>(item)).ok());
    EXPECT_EQ(refusal("text", {{"rid", item}}), "resource id " + std::to_string(item) + " not found");
}

TEST_F(MenuFamily, ArgumentsAreReadStrictly) {
    const auto bar = made("new", {{"kind", "Menu"}});
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "A"}});
    const auto check = made("new", {{"kind", "CheckMenuItem"}, {"text", "B"}});
    struct Case {
        std::string command;
        Json args;
        std::string error;
    };
    // Argument errors name the key and the command. Accelerator errors add the parser's own
    // message after that prefix; in "Ctrl+Hyper" the last part is read as the key.
    const Case cases[] = {
        {"new", Json::object(), "invalid args `kind` for command `new`: command new missing required key kind"},
        {"new",
         {{"kind", "Menuitem"}},
         "invalid args `kind` for command `new`: unknown menu kind \"Menuitem\", expected one of Menu, Submenu, "
         "MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem"},
        {"new", {{"kind", 3}}, "invalid args `kind` for command `new`: invalid type: integer `3`, expected a string"},
        {"new",
         {{"kind", "MenuItem"}, {"checked", true}},
         "invalid args `checked` for command `new`: a MenuItem takes no checked"},
        {"new", {{"kind", "Menu"}, {"text", "Bar"}}, "invalid args `text` for command `new`: a Menu takes no text"},
        {"new",
         {{"kind", "IconMenuItem"}, {"items", Json::array()}},
         "invalid args `items` for command `new`: an IconMenuItem takes no items"},
        {"new",
         {{"kind", "MenuItem"}, {"id", ""}},
         "invalid args `id` for command `new`: an identifier cannot be empty"},
        {"new",
         {{"kind", "MenuItem"}, {"enabled", "yes"}},
         "invalid args `enabled` for command `new`: invalid type: string \"yes\", expected a boolean"},
        {"new",
         {{"kind", "MenuItem"}, {"accelerator", "Ctrl+Hyper"}},
         "invalid args `accelerator` for command `new`: accelerator \"Ctrl+Hyper\": \"Hyper\" is no key"},
        {"new",
         {{"kind", "PredefinedMenuItem"}},
         "invalid args `item` for command `new`: command new missing required key item"},
        {"new",
         {{"kind", "PredefinedMenuItem"}, {"item", "Copy"}},
         "invalid args `item` for command `new`: unknown predefined item \"Copy\""},
        {"new",
         {{"kind", "Menu"}, {"items", 5}},
         "invalid args `items` for command `new`: invalid type: integer `5`, expected a sequence of resource ids"},
        {"append",
         {{"rid", bar}, {"items", {"x"}}},
         "invalid args `items` for command `append`: invalid type: string \"x\", expected a resource id"},
        {"append",
         {{"rid", bar}, {"items", {-1}}},
         "invalid args `items` for command `append`: invalid type: integer `-1`, expected a resource id"},
        {"append",
         {{"rid", bar}},
         "invalid args `items` for command `append`: command append missing required key items"},
        {"insert",
         {{"rid", bar}, {"items", {item}}},
         "invalid args `position` for command `insert`: command insert missing required key position"},
        {"set_checked",
         {{"rid", check}},
         "invalid args `checked` for command `set_checked`: command set_checked missing required key checked"},
        {"set_accelerator",
         {{"rid", item}},
         "invalid args `accelerator` for command `set_accelerator`: command set_accelerator missing required key "
         "accelerator"},
        {"set_accelerator",
         {{"rid", item}, {"accelerator", 7}},
         "invalid args `accelerator` for command `set_accelerator`: invalid type: integer `7`, expected a string or "
         "null"},
        {"set_accelerator",
         {{"rid", item}, {"accelerator", "Q"}},
         "invalid args `accelerator` for command `set_accelerator`: accelerator \"Q\" needs CmdOrCtrl, Ctrl or Alt: "
         "its key types a character"},
        {"popup",
         {{"rid", bar}, {"at", {{"x", 1}}}},
         "invalid args `at` for command `popup`: invalid type: map, expected a map {\"x\": number, \"y\": number}"},
        {"popup",
         {{"rid", bar}, {"at", {1, 2}}},
         "invalid args `at` for command `popup`: invalid type: sequence, expected a map {\"x\": number, \"y\": "
         "number}"},
        {"popup",
         {{"rid", bar}, {"window", 1}},
         "invalid args `window` for command `popup`: invalid type: integer `1`, expected a string"},
        {"text", {{"rid", "1"}}, "invalid args `rid` for command `text`: invalid type: string \"1\", expected u64"},
    };
    // The count before the refusals, so any resource made by a refused call would show.
    const std::size_t tables = resources.size("main");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.args.dump());
        EXPECT_EQ(refusal(c.command, c.args), c.error);
    }
    // A refusal makes nothing and changes nothing.
    EXPECT_EQ(resources.size("main"), tables);
    // Neither the refused `append` calls nor the refused `insert` added anything to `bar`.
    EXPECT_TRUE(call("items", {{"rid", bar}}).value.empty());
    EXPECT_TRUE(menus.popups.empty());
}

TEST_F(MenuFamily, PositionsOutOfRange) {
    const auto menu = made("new", {{"kind", "Submenu"}, {"text", "S"}});
    const auto a = made("new", {{"kind", "MenuItem"}, {"text", "A"}});
    const auto b = made("new", {{"kind", "MenuItem"}, {"text", "B"}});
    ASSERT_TRUE(call("append", {{"rid", menu}, {"items", {a}}}).ok);
    const std::string menu_id = std::to_string(menu);

    // With one item, `remove_at` accepts only position 0, while `insert` accepts 0 or 1.
    EXPECT_EQ(refusal("remove_at", {{"rid", menu}, {"position", 1}}),
              "position 1 is out of range: resource id " + menu_id + " holds 1 items");
    EXPECT_EQ(refusal("insert", {{"rid", menu}, {"items", {b}}, {"position", 2}}),
              "position 2 is past the end of resource id " + menu_id + ", which holds 1 items");
    // The end itself is a place to insert at.
    EXPECT_TRUE(call("insert", {{"rid", menu}, {"items", {b}}, {"position", 1}}).ok);
    EXPECT_EQ(call("items", {{"rid", menu}}).value[1]["rid"], b);
    // A menu is never its own item, so `remove` refuses it.
    EXPECT_EQ(refusal("remove", {{"rid", menu}, {"item", menu}}),
              "resource id " + menu_id + " is not an item of resource id " + menu_id);
    const auto empty = made("new", {{"kind", "Submenu"}, {"text", "E"}});
    // In an empty submenu no position can be removed, not even 0.
    EXPECT_EQ(refusal("remove_at", {{"rid", empty}, {"position", 0}}),
              "position 0 is out of range: resource id " + std::to_string(empty) + " holds 0 items");
}

TEST_F(MenuFamily, MenusNeverHoldThemselvesOrShareAnItem) {
    const auto outer = made("new", {{"kind", "Submenu"}, {"text", "Outer"}});
    const auto inner = made("new", {{"kind", "Submenu"}, {"text", "Inner"}});
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "I"}});
    const auto bar = made("new", {{"kind", "Menu"}});
    // `outer` holds `inner`, and `inner` holds `item`.
    ASSERT_TRUE(call("append", {{"rid", outer}, {"items", {inner}}}).ok);
    ASSERT_TRUE(call("append", {{"rid", inner}, {"items", {item}}}).ok);
    const std::string o = std::to_string(outer);
    const std::string i = std::to_string(inner);

    // Putting `outer` into `inner` would form a cycle, because `outer` already holds `inner`.
    EXPECT_EQ(refusal("append", {{"rid", inner}, {"items", {outer}}}),
              "resource id " + o + " holds resource id " + i + ", so it cannot become one of its items");
    EXPECT_EQ(refusal("append", {{"rid", outer}, {"items", {outer}}}),
              "resource id " + o + " holds resource id " + o + ", so it cannot become one of its items");
    // An item belongs to one menu at a time, and the message names the menu that holds it.
    EXPECT_EQ(refusal("append", {{"rid", outer}, {"items", {item}}}),
              "resource id " + std::to_string(item) + " is in resource id " + i + " already; remove it there first");
    EXPECT_EQ(refusal("append", {{"rid", outer}, {"items", {bar}}}),
              "resource id " + std::to_string(bar) + " is a Menu, which cannot be an item of another menu");
    const auto loose = made("new", {{"kind", "MenuItem"}, {"text", "L"}});
    // A rid listed twice in one call is refused.
    EXPECT_EQ(refusal("append", {{"rid", bar}, {"items", {loose, loose}}}),
              "resource id " + std::to_string(loose) + " appears twice in items");
    // All or nothing: a refused list adds none of its items.
    EXPECT_EQ(refusal("append", {{"rid", bar}, {"items", {loose, item}}}),
              "resource id " + std::to_string(item) + " is in resource id " + i + " already; remove it there first");
    // `loose` came first in the refused list, yet `bar` is still empty.
    EXPECT_TRUE(call("items", {{"rid", bar}}).value.empty());
    // On its own, `loose` is accepted, so the refused call left it free.
    EXPECT_TRUE(call("append", {{"rid", bar}, {"items", {loose}}}).ok);
}

TEST_F(MenuFamily, CreateDefaultBuildsTheDefaultBarWithoutInstallingIt) {
    // `create_default` answers a rid and an identifier as `new` does. It registers the bar but
    // draws nothing until it is installed.
    const Outcome made_default = call("create_default", Json::object());
    ASSERT_TRUE(made_default.ok) << made_default.value.dump();
    ASSERT_TRUE(made_default.value["rid"].is_number_unsigned());
    ASSERT_TRUE(made_default.value["id"].is_string());
    EXPECT_TRUE(menus.bars.empty());

    const auto bar = made_default.value["rid"].get<std::uint64_t>();
    const Outcome submenus = call("items", {{"rid", bar}});
    std::vector<std::string> titles;
    for (const Json& submenu : submenus.value) {
        EXPECT_EQ(submenu["kind"], "Submenu");
        titles.push_back(call("text", {{"rid", submenu["rid"]}}).value.get<std::string>());
    }
    // Six submenus: the application submenu titled with the application name, then File, Edit,
    // View, Window and Help.
    EXPECT_EQ(titles, (std::vector<std::string>{"Orvane", "File", "Edit", "View", "Window", "Help"}));
    // The windows and help submenus keep their reserved identifiers.
    EXPECT_EQ(submenus.value[4]["id"], menu::k_windows_menu_id);
    EXPECT_EQ(submenus.value[5]["id"], menu::k_help_menu_id);
    EXPECT_TRUE(call("items", {{"rid", submenus.value[5]["rid"]}}).value.empty());
    const Outcome application = call("items", {{"rid", submenus.value[0]["rid"]}});
    // The application submenu holds eight entries, About first and Quit last.
    ASSERT_EQ(application.value.size(), 8u);
    EXPECT_EQ(call("text", {{"rid", application.value[0]["rid"]}}).value, "About Orvane");
    EXPECT_EQ(call("text", {{"rid", application.value[7]["rid"]}}).value, "Quit Orvane");

    // Installed, it is the default bar again, About information and all.
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);
    ASSERT_EQ(menus.bars.size(), 1u);
    const menu::MenuBar& drawn = menus.bars[0].bar;
    // Built from the same arguments as the fixture's default source, so it must match what was
    // drawn.
    const menu::MenuBar expected =
        menu::build_default_menu_bar("Orvane", "Orvane", menu::make_about_info("Orvane", "1.0.0", {}, {}));
    ASSERT_EQ(drawn.menus.size(), expected.menus.size());
    // Submenu titles and item counts are compared. For each item, whether it is a separator is
    // compared, and standard entries are compared whole.
    for (std::size_t s = 0; s < drawn.menus.size(); ++s) {
        const menu::Submenu& got = *drawn.menus[s].submenu();
        const menu::Submenu& want = *expected.menus[s].submenu();
        EXPECT_EQ(got.title, want.title);
        ASSERT_EQ(got.items.size(), want.items.size()) << want.title;
        for (std::size_t i = 0; i < got.items.size(); ++i) {
            EXPECT_EQ(got.items[i].is_separator(), want.items[i].is_separator());
            if (want.items[i].standard() != nullptr) {
                ASSERT_NE(got.items[i].standard(), nullptr);
                EXPECT_EQ(*got.items[i].standard(), *want.items[i].standard());
            }
        }
    }
}

TEST_F(MenuFamily, InstalledMenusAreRedrawnWhenTheyChange) {
    const auto save =
        made("new", {{"kind", "MenuItem"}, {"id", "save"}, {"text", "Save"}, {"accelerator", "CmdOrCtrl+S"}});
    const auto file = made("new", {{"kind", "Submenu"}, {"text", "File"}, {"items", {save}}});
    const auto bar = made("new", {{"kind", "Menu"}, {"items", {file}}});
    const auto other = made("new", {{"kind", "MenuItem"}, {"text", "Elsewhere"}});

    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);
    ASSERT_EQ(menus.bars.size(), 1u);
    // `set_as_app_menu` draws with an empty window label, the application-wide bar.
    EXPECT_EQ(menus.bars[0].window, "");
    const menu::CustomEntry* drawn = menus.bars[0].bar.menus[0].submenu()->items[0].custom();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->id, "save");
    EXPECT_EQ(drawn->text, "Save");
    // "CmdOrCtrl+S" is drawn as super with 's'.
    EXPECT_EQ(drawn->shortcut, (menu::Shortcut{menu::Modifier::super, U's'}));
    // A plain menu item has no checked state at all, not false.
    EXPECT_FALSE(drawn->checked.has_value());

    ASSERT_TRUE(call("set_text", {{"rid", save}, {"text", "Save All"}}).ok);
    // Each change to an item in an installed bar redraws it once.
    ASSERT_EQ(menus.bars.size(), 2u);
    EXPECT_EQ(menus.bars[1].bar.menus[0].submenu()->items[0].custom()->text, "Save All");
    ASSERT_TRUE(call("set_accelerator", {{"rid", save}, {"accelerator", nullptr}}).ok);
    ASSERT_EQ(menus.bars.size(), 3u);
    EXPECT_FALSE(menus.bars[2].bar.menus[0].submenu()->items[0].custom()->shortcut.has_value());

    // A change to an item no drawn menu holds draws nothing.
    ASSERT_TRUE(call("set_text", {{"rid", other}, {"text", "Still elsewhere"}}).ok);
    // `other` is in no installed bar, so nothing is drawn.
    EXPECT_EQ(menus.bars.size(), 3u);

    // A window's own bar, and the window that is gone.
    ASSERT_TRUE(call("set_as_window_menu", {{"rid", bar}, {"window", "second"}}).ok);
    EXPECT_EQ(menus.bars.back().window, "second");
    ASSERT_TRUE(call("set_as_window_menu", {{"rid", bar}}).ok);
    EXPECT_EQ(menus.bars.back().window, "main");
    // The menu system's own error is passed on word for word.
    EXPECT_EQ(refusal("set_as_window_menu", {{"rid", bar}, {"window", "gone"}}), "window gone not found");
    const std::size_t drawn_before = menus.bars.size();
    // `file` sits in `bar`, which is installed for the application and for two windows, so each of
    // those three bars is redrawn.
    ASSERT_TRUE(call("remove_at", {{"rid", file}, {"position", 0}}).ok);
    // The app's bar and the two windows' bars.
    EXPECT_EQ(menus.bars.size(), drawn_before + 3);
    // The latest draw shows `file` with nothing in it.
    EXPECT_TRUE(menus.bars.back().bar.menus[0].submenu()->items.empty());
}

TEST_F(MenuFamily, ChosenItemsReachTheirPageAsEvents) {
    const auto save = made("new", {{"kind", "MenuItem"}, {"id", "save"}, {"text", "Save"}});
    const auto bold = made("new", {{"kind", "CheckMenuItem"}, {"id", "bold"}, {"text", "Bold"}});
    const auto bar = made("new", {{"kind", "Menu"}, {"items", {save, bold}}});
    // The main page listens for the chosen-item event, so chosen items reach it as scripts.
    ASSERT_TRUE(events.listen("main", std::string(shell::k_menu_item_chosen_event), shell::EventTarget::any(), 7).ok());
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);

    // `bar` holds the items themselves, so `menus[0]` is save's entry and `menus[1]` is bold's.
    const menu::MenuBar& drawn = menus.bars.back().bar;
    // Calling the entry's `chosen` stands for a click, and the family delivers one script to
    // "main".
    drawn.menus[0].custom()->chosen(false);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, "main");
    // The script carries the item's identifier and rid. A plain item's event has no checked field.
    EXPECT_NE(delivered[0].second.find("\"id\":\"save\""), std::string::npos) << delivered[0].second;
    EXPECT_NE(delivered[0].second.find("\"rid\":" + std::to_string(save)), std::string::npos) << delivered[0].second;
    EXPECT_EQ(delivered[0].second.find("checked"), std::string::npos) << delivered[0].second;

    // A check item's state follows the click, and the event says which.
    drawn.menus[1].custom()->chosen(true);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_NE(delivered[1].second.find("\"checked\":true"), std::string::npos) << delivered[1].second;
    // The click's checked state is stored on the item, not only reported.
    EXPECT_EQ(call("is_checked", {{"rid", bold}}).value, true);

    // Once the page closed the item, the event carries no number for it.
    ASSERT_TRUE(resources.close("main", static_cast<shell::ResourceId>(save)).ok());
    // Once save is closed the event still goes out, with a null rid.
    drawn.menus[0].custom()->chosen(false);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_NE(delivered[2].second.find("\"rid\":null"), std::string::npos) << delivered[2].second;
}

TEST_F(MenuFamily, PopupGoesToTheNamedOrCallingWindow) {
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "Cut here"}});
    const auto context = made("new", {{"kind", "Submenu"}, {"text", "ignored"}, {"items", {item}}});
    // A fractional coordinate is passed on exactly as given.
    ASSERT_TRUE(call("popup", {{"rid", context}, {"at", {{"x", 12.5}, {"y", 40}}}}).ok);
    ASSERT_TRUE(call("popup", {{"rid", context}, {"window", "second"}}).ok);
    ASSERT_EQ(menus.popups.size(), 2u);
    // Without a window, the popup goes to the calling web view.
    EXPECT_EQ(menus.popups[0].window, "main");
    ASSERT_TRUE(menus.popups[0].at.has_value());
    EXPECT_EQ(menus.popups[0].at->x, 12.5);
    EXPECT_EQ(menus.popups[0].at->y, 40);
    ASSERT_EQ(menus.popups[0].menu.items.size(), 1u);
    EXPECT_EQ(menus.popups[0].menu.items[0].custom()->text, "Cut here");
    EXPECT_EQ(menus.popups[1].window, "second");
    // Without a point, none is passed on.
    EXPECT_FALSE(menus.popups[1].at.has_value());
}

TEST_F(MenuFamily, PopupRefusesPointsNoScreenHas) {
    const auto item = made("new", {{"kind", "MenuItem"}, {"text", "Cut here"}});
    const auto context = made("new", {{"kind", "Submenu"}, {"text", "ignored"}, {"items", {item}}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Refused: NaN, infinities, 2^31 and beyond, 2^30 + 0.5 just past the edge, and the 64-bit
    // integer extremes given as JSON integers.
    const std::vector<Json> refused = {
        {{"x", nan}, {"y", 0}},
        {{"x", 0}, {"y", nan}},
        {{"x", inf}, {"y", 0}},
        {{"x", 0}, {"y", -inf}},
        {{"x", 2147483648.0}, {"y", 0}},
        {{"x", 0}, {"y", -2147483649.0}},
        {{"x", 1e300}, {"y", 1}},
        {{"x", 1073741824.5}, {"y", 0}},
        {{"x", std::numeric_limits<std::uint64_t>::max()}, {"y", 0}},
        {{"x", std::numeric_limits<std::int64_t>::min()}, {"y", 0}},
    };
    for (const Json& at : refused) {
        SCOPED_TRACE(at.dump());
        EXPECT_EQ(refusal("popup", {{"rid", context}, {"at", at}}),
                  "invalid args `at` for command `popup`: invalid value: `x` and `y` must be finite numbers from "
                  "-1073741824 to 1073741824");
    }
    // No refused point reached the menu system.
    EXPECT_TRUE(menus.popups.empty());

    // The edges themselves are points.
    const std::vector<std::pair<double, double>> taken = {{1073741824.0, -1073741824.0}, {-0.0, 0.25}};
    for (const auto& [x, y] : taken) ASSERT_TRUE(call("popup", {{"rid", context}, {"at", {{"x", x}, {"y", y}}}}).ok);
    ASSERT_EQ(menus.popups.size(), 2u);
    EXPECT_EQ(menus.popups[0].at->x, 1073741824.0);
    EXPECT_EQ(menus.popups[0].at->y, -1073741824.0);
}

TEST_F(MenuFamily, IconsComeFromImagesOfTheSameWebView) {
    // A 1 x 2 image needs 1 * 2 * 4 = 8 bytes.
    auto image =
        resources.add("main", std::make_shared<shell::ImageResource>(shell::RgbaImage{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}}));
    ASSERT_TRUE(image.ok());
    const auto item = made("new", {{"kind", "IconMenuItem"}, {"text", "Pic"}, {"icon", *image}});
    const auto bar = made("new", {{"kind", "Menu"}, {"items", {item}}});
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);
    // The icon item sits directly in the bar, so `menus[0]` is its entry.
    const menu::CustomEntry* drawn = menus.bars.back().bar.menus[0].custom();
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(drawn->icon.has_value());
    EXPECT_EQ(drawn->icon->width, 1u);
    EXPECT_EQ(drawn->icon->height, 2u);
    // The drawn icon carries the image's size and pixels unchanged.
    EXPECT_EQ(*drawn->icon->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // A null icon clears it, and the installed bar is redrawn without it.
    ASSERT_TRUE(call("set_icon", {{"rid", item}, {"icon", nullptr}}).ok);
    EXPECT_FALSE(menus.bars.back().bar.menus[0].custom()->icon.has_value());
    // A menu item's rid is found, but it is not an image.
    EXPECT_EQ(refusal("set_icon", {{"rid", item}, {"icon", item}}),
              "resource id " + std::to_string(item) + " is not of the kind this command takes");
    EXPECT_EQ(
        refusal("set_icon", {{"rid", item}, {"icon", "pic.png"}}),
        "invalid args `icon` for command `set_icon`: invalid type: string \"pic.png\", expected an image resource id");
}

TEST_F(MenuFamily, SystemMenusAreMacOnly) {
    const auto help = made("new", {{"kind", "Submenu"}, {"text", "Help"}});
    // Without system menus, both commands are refused with a message naming macOS.
    EXPECT_EQ(refusal("set_as_windows_menu_for_nsapp", {{"rid", help}}),
              "set_as_windows_menu_for_nsapp is only available on macOS");
    EXPECT_EQ(refusal("set_as_help_menu_for_nsapp", {{"rid", help}}),
              "set_as_help_menu_for_nsapp is only available on macOS");
    // Where the system has such menus, the submenu goes to it in its role.
    menus.has_system_menus = true;
    // Once the system accepts it, the submenu is passed on in the help role, with its title.
    EXPECT_TRUE(call("set_as_help_menu_for_nsapp", {{"rid", help}}).ok);
    ASSERT_FALSE(menus.system_menus.empty());
    EXPECT_EQ(menus.system_menus.back().first, shell::SystemMenu::help);
    EXPECT_EQ(menus.system_menus.back().second.title, "Help");
}

TEST_F(MenuFamily, CreateDefaultIsAllOrNothingWhenTheTableFills) {
    // Fill the table until fewer places are left than the default bar needs.
    for (std::size_t i = resources.size("main"); i + 10 < shell::k_max_resources_per_webview; ++i) {
        ASSERT_TRUE(resources.add("main", std::make_shared<shell::ImageResource>(shell::RgbaImage{})).ok());
    }
    const std::size_t before = resources.size("main");
    const Outcome outcome = call("create_default", Json::object());
    EXPECT_FALSE(outcome.ok);
    // The failed call leaves none of the resources it had already built in the table.
    EXPECT_EQ(resources.size("main"), before);
}

}  // namespace
