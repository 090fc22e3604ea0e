/*
 * Checks the default menu bar: six submenus in a fixed order, each item's title, shortcut display
 * text and action, and the About item's data. The first argument to build_default_menu_bar fills
 * the app name into the application submenu's item titles, and the second argument names that
 * submenu. find_submenu is checked to match by identifier only, to search nested submenus and to
 * return a pointer into the bar. The local helpers index or search the bar and flatten item
 * titles, with k_line standing for a separator.
 */
#include "menu/default_menu_bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using menu::MenuBar;
using menu::MenuItem;
using menu::StandardItem;
using menu::Submenu;

constexpr std::string_view k_line = "\u2014";  // a separator row

MenuBar orvane_bar() {
    return menu::build_default_menu_bar("Orvane", "Orvane", menu::make_about_info("Orvane", "1.0.0", {}, {}));
}

// Throws instead of returning null, so a test that expects a submenu at a position fails loudly
// instead of dereferencing null; at() also throws for an index past the end.
const Submenu& submenu_at(const MenuBar& bar, std::size_t index) {
    const Submenu* submenu = bar.menus.at(index).submenu();
    if (submenu == nullptr) throw std::runtime_error("bar entry is not a submenu");
    return *submenu;
}

// Returns the first top-level submenu with this title, or null. Nested submenus are not searched.
const Submenu* submenu_titled(const MenuBar& bar, std::string_view title) {
    for (const MenuItem& item : bar.menus) {
        if (item.submenu() != nullptr && item.submenu()->title == title) return item.submenu();
    }
    return nullptr;
}

// The answer points into the bar, which must outlive it.
const Submenu* submenu_titled(MenuBar&& bar, std::string_view title) = delete;

// Flattens items into their display titles, writing k_line for anything that is neither a standard
// entry nor a submenu. The result can then be compared with a plain vector of strings.
std::vector<std::string> titles(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& item : items) {
        if (item.standard() != nullptr)
            out.push_back(item.standard()->title);
        else if (item.submenu() != nullptr)
            out.push_back(item.submenu()->title);
        else
            out.emplace_back(k_line);
    }
    return out;
}

TEST(DefaultMenuBar, SubmenusFromLeftToRight) {
    const MenuBar bar = orvane_bar();
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < bar.menus.size(); ++i) shown.push_back(submenu_at(bar, i).title);
    EXPECT_EQ(shown, (std::vector<std::string>{"Orvane", "File", "Edit", "View", "Window", "Help"}));
}

TEST(DefaultMenuBar, EveryEntryWithItsTitleShortcutAndAction) {
    struct Row {
        std::string_view submenu;
        std::size_t position;
        std::string_view title;     // k_line for a separator
        std::string_view shortcut;  // "" for none
        std::string_view action;    // "" for none
    };
    // Positions count from zero within each submenu. Help has no rows, so it is expected to be
    // empty.
    const Row rows[] = {
        {"Orvane", 0, "About Orvane", "", ""},
        {"Orvane", 1, k_line, "", ""},
        {"Orvane", 2, "Services", "", ""},
        {"Orvane", 3, k_line, "", ""},
        {"Orvane", 4, "Hide Orvane", "Command-H", "hide:"},
        {"Orvane", 5, "Hide Others", "Option-Command-H", "hideOtherApplications:"},
        {"Orvane", 6, k_line, "", ""},
        {"Orvane", 7, "Quit Orvane", "Command-Q", "terminate:"},
        {"File", 0, "Close Window", "Command-W", "performClose:"},
        {"Edit", 0, "Undo", "Command-Z", "undo:"},
        {"Edit", 1, "Redo", "Shift-Command-Z", "redo:"},
        {"Edit", 2, k_line, "", ""},
        {"Edit", 3, "Cut", "Command-X", "cut:"},
        {"Edit", 4, "Copy", "Command-C", "copy:"},
        {"Edit", 5, "Paste", "Command-V", "paste:"},
        {"Edit", 6, "Select All", "Command-A", "selectAll:"},
        {"View", 0, "Toggle Full Screen", "Control-Command-F", "toggleFullScreen:"},
        {"Window", 0, "Minimize", "Command-M", "performMiniaturize:"},
        {"Window", 1, "Zoom", "", "performZoom:"},
        {"Window", 2, k_line, "", ""},
        {"Window", 3, "Close Window", "Command-W", "performClose:"},
    };
    const MenuBar bar = orvane_bar();

    // No entry beyond the rows: each submenu holds exactly as many items.
    for (std::string_view title : {"Orvane", "File", "Edit", "View", "Window", "Help"}) {
        // Counting the rows for each submenu makes an extra or a missing item fail here, even when
        // every listed row matches.
        const Submenu* submenu = submenu_titled(bar, title);
        ASSERT_NE(submenu, nullptr) << title;
        const auto expected =
            std::count_if(std::begin(rows), std::end(rows), [&](const Row& row) { return row.submenu == title; });
        EXPECT_EQ(submenu->items.size(), static_cast<std::size_t>(expected)) << title;
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.submenu << " #" << row.position << " " << row.title);
        const Submenu* submenu = submenu_titled(bar, row.submenu);
        ASSERT_NE(submenu, nullptr);
        ASSERT_LT(row.position, submenu->items.size());
        const MenuItem& item = submenu->items[row.position];
        if (row.title == k_line) {
            EXPECT_TRUE(item.is_separator());
            continue;
        }
        const menu::StandardEntry* entry = item.standard();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->title, row.title);
        // A missing shortcut compares as empty text. Shortcuts are compared through their display
        // form, so shift plus super with z must read "Shift-Command-Z".
        EXPECT_EQ(entry->shortcut ? entry->shortcut->to_display_text() : std::string(), row.shortcut);
        EXPECT_EQ(entry->action, row.action);
        EXPECT_TRUE(entry->enabled);
    }
}

TEST(DefaultMenuBar, ShortcutsThatAreEasyToGetWrong) {
    const MenuBar bar = orvane_bar();
    const Submenu& edit = *submenu_titled(bar, "Edit");
    const Submenu& view = *submenu_titled(bar, "View");
    const Submenu& window = *submenu_titled(bar, "Window");
    const Submenu& application = *submenu_titled(bar, "Orvane");
    using menu::Modifier;
    using menu::Shortcut;

    // The key is the lower-case letter with shift held, not an upper-case Z. super is the modifier
    // shown as Command.
    EXPECT_EQ(edit.items[1].standard()->shortcut, (Shortcut{Modifier::shift | Modifier::super, U'z'}));
    EXPECT_EQ(view.items[0].standard()->shortcut, (Shortcut{Modifier::control | Modifier::super, U'f'}));
    EXPECT_EQ(application.items[5].standard()->shortcut, (Shortcut{Modifier::alt | Modifier::super, U'h'}));
    // Zoom has an action but no shortcut.
    EXPECT_EQ(window.items[1].standard()->shortcut, std::nullopt);
}

TEST(DefaultMenuBar, CommandWClosesTheWindowFromFileAndFromWindow) {
    const MenuBar bar = orvane_bar();
    const menu::Shortcut command_w{menu::Modifier::super, U'w'};
    std::vector<std::string> bound_under;
    for (const MenuItem& menu_item : bar.menus) {
        // Each bar entry is treated as a submenu, which SubmenusFromLeftToRight checks for this
        // bar.
        for (const MenuItem& item : menu_item.submenu()->items) {
            if (item.standard() != nullptr && item.standard()->shortcut == command_w) {
                bound_under.push_back(menu_item.submenu()->title);
                EXPECT_EQ(item.standard()->action, "performClose:");
            }
        }
    }
    // Bar order from left to right puts File before Window.
    EXPECT_EQ(bound_under, (std::vector<std::string>{"File", "Window"}));
}

TEST(DefaultMenuBar, HelpIsPresentAndEmpty) {
    const MenuBar bar = orvane_bar();
    const Submenu* help = submenu_titled(bar, "Help");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->items.empty());
}

TEST(DefaultMenuBar, EverySubmenuIsEnabled) {
    const MenuBar bar = orvane_bar();
    for (const MenuItem& item : bar.menus) {
        SCOPED_TRACE(item.submenu()->title);
        EXPECT_TRUE(item.submenu()->enabled);
    }
}

TEST(DefaultMenuBar, ServicesAndAboutAreTheirOwnKinds) {
    const MenuBar bar = orvane_bar();
    const Submenu& application = submenu_at(bar, 0);
    EXPECT_EQ(application.items[0].standard()->kind, StandardItem::about);
    EXPECT_EQ(application.items[2].standard()->kind, StandardItem::services);
    // Only the About item carries About information.
    for (const MenuItem& menu_item : bar.menus) {
        for (const MenuItem& item : menu_item.submenu()->items) {
            // Separators and the About item itself are skipped; every other standard entry must
            // carry no About data.
            if (item.standard() == nullptr || item.standard()->kind == StandardItem::about) continue;
            EXPECT_FALSE(item.standard()->about.has_value()) << item.standard()->title;
        }
    }
}

TEST(DefaultMenuBar, AboutItemCarriesTheAboutInformation) {
    const MenuBar bar = orvane_bar();
    const auto& about = submenu_at(bar, 0).items[0].standard()->about;
    ASSERT_TRUE(about.has_value());
    EXPECT_EQ(about->name, "Orvane");
    EXPECT_EQ(about->version, "1.0.0");
    EXPECT_EQ(about->copyright, std::nullopt);
    EXPECT_TRUE(about->authors.empty());
    EXPECT_EQ(about->short_version, std::nullopt);
    EXPECT_EQ(about->credits, std::nullopt);
    EXPECT_FALSE(about->has_icon);
}

TEST(DefaultMenuBar, AppNameFillsItemTitlesAndBarTitleNamesTheSubmenu) {
    struct Case {
        std::string_view app_name;
        std::vector<std::string> application_titles;
    };
    const std::string line(k_line);
    // With an empty name the placeholder and its space disappear, leaving bare words such as About
    // and Quit, while the submenu keeps its own title.
    const Case cases[] = {
        {"Orvane Beta",
         {"About Orvane Beta", line, "Services", line, "Hide Orvane Beta", "Hide Others", line, "Quit Orvane Beta"}},
        {"", {"About", line, "Services", line, "Hide", "Hide Others", line, "Quit"}},
        // Trailing white space of the name ends the title and goes.
        {"Orvane \t", {"About Orvane", line, "Services", line, "Hide Orvane", "Hide Others", line, "Quit Orvane"}},
        // A name is shown as it is, "&" included.
        {"R&D", {"About R&D", line, "Services", line, "Hide R&D", "Hide Others", line, "Quit R&D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app_name);
        // The About data stays default here because only titles are checked.
        const MenuBar bar = menu::build_default_menu_bar(c.app_name, "Orvane", {});
        const Submenu& application = submenu_at(bar, 0);
        EXPECT_EQ(application.title, "Orvane");
        EXPECT_EQ(titles(application.items), c.application_titles);
        // The name only fills the placeholders: no other title changes.
        EXPECT_EQ(titles(submenu_at(bar, 1).items), (std::vector<std::string>{"Close Window"}));
    }
}

TEST(DefaultMenuBar, ReservedIdentifiersFindWindowAndHelp) {
    EXPECT_NE(menu::k_windows_menu_id, menu::k_help_menu_id);
    const MenuBar bar = orvane_bar();

    const MenuItem* windows = menu::find_submenu(bar, menu::k_windows_menu_id);
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->submenu(), nullptr);
    EXPECT_EQ(windows->submenu()->title, "Window");
    // Window is the fifth bar entry (index 4) and Help the sixth (index 5).
    EXPECT_EQ(windows, &bar.menus[4]);

    const MenuItem* help = menu::find_submenu(bar, menu::k_help_menu_id);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help, &bar.menus[5]);

    // No other submenu carries an identifier, and titles are not identifiers.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(submenu_at(bar, i).id, std::nullopt) << i;
    // Looking up the title "Window" or the empty string finds nothing, because only identifiers
    // match.
    EXPECT_EQ(menu::find_submenu(bar, "Window"), nullptr);
    EXPECT_EQ(menu::find_submenu(bar, ""), nullptr);
}

TEST(FindSubmenu, SearchesNestedSubmenus) {
    Submenu inner;
    inner.title = "Inner";
    inner.id = "inner-id";
    Submenu outer;
    outer.title = "Outer";
    outer.items.push_back(menu::make_standard_item(StandardItem::copy, ""));
    outer.items.push_back(MenuItem{std::move(inner)});
    MenuBar bar;
    bar.menus.push_back(MenuItem{std::move(outer)});

    // The nested submenu is the second item of outer, so the match is the MenuItem at items[1], a
    // pointer into the bar.
    const MenuItem* found = menu::find_submenu(bar, "inner-id");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &bar.menus[0].submenu()->items[1]);
    // outer has a title but no identifier, so searching for its title finds nothing, and an empty
    // bar gives null.
    EXPECT_EQ(menu::find_submenu(bar, "Outer"), nullptr);
    const MenuBar empty;
    EXPECT_EQ(menu::find_submenu(empty, "inner-id"), nullptr);
}

TEST(MakeStandardItem, SeparatorKindGivesASeparator) {
    // Asking for the separator kind still gives a separator, even with a name passed in.
    EXPECT_TRUE(menu::make_standard_item(StandardItem::separator, "Orvane").is_separator());
}

}  // namespace
