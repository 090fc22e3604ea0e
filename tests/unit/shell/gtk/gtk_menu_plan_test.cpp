// How the GTK backend draws the default bar and pages' menus: labels,
// accelerators, sensitivity and the Linux action of every entry.

#include "menu/default_menu_bar.hpp"
#include "menu/key_codes.hpp"
#include "shell/families/menu_accelerator.hpp"
#include "shell/gtk/gtk_menu_plan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using shell::gtk::LinuxAction;
using shell::gtk::PlannedItem;

// Builds the default bar with one application name for both name arguments, and about info holding
// only a name and a version, then plans it for GTK.
std::vector<PlannedItem> planned_orvane_bar() {
    const menu::MenuBar bar =
        menu::build_default_menu_bar("Orvane", "Orvane", menu::make_about_info("Orvane", "1.0.0", {}, {}));
    return shell::gtk::plan_items(bar.menus);
}

// Empty text for no accelerator, to match the rows' empty accelerator column.
std::string accelerator_text(const PlannedItem& item) { return item.accelerator ? item.accelerator->text() : ""; }

// Every top-level entry is a sensitive submenu.
TEST(GtkMenuPlan, DefaultBarHasTheSameSubmenusInTheSameOrder) {
    std::vector<std::string> labels;
    for (const PlannedItem& item : planned_orvane_bar()) {
        EXPECT_EQ(item.kind, PlannedItem::Kind::submenu) << item.label;
        EXPECT_TRUE(item.sensitive) << item.label;
        labels.push_back(item.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Orvane", "File", "Edit", "View", "Window", "Help"}));
}

// The rows list every child of every submenu in drawing order. Counts are compared first, so a
// missing or extra entry fails before the entries are compared one by one.
TEST(GtkMenuPlan, DefaultBarEntriesAsDrawnOnLinux) {
    struct Row {
        std::size_t submenu;
        std::string_view label;        // "-" for a separator
        std::string_view accelerator;  // "" for none
        LinuxAction action;
        bool sensitive;
    };
    // For a separator row only the kind is checked, and its other columns are unused.
    const Row rows[] = {
        {0, "About Orvane", "", LinuxAction::about, true},
        {0, "-", "", LinuxAction::none, false},
        // Services and Hide Others mean nothing on Linux: shown, never sensitive.
        {0, "Services", "", LinuxAction::none, false},
        {0, "-", "", LinuxAction::none, false},
        {0, "Hide Orvane", "<Primary>h", LinuxAction::hide, true},
        {0, "Hide Others", "<Primary><Alt>h", LinuxAction::none, false},
        {0, "-", "", LinuxAction::none, false},
        {0, "Quit Orvane", "<Primary>q", LinuxAction::quit, true},
        {1, "Close Window", "<Primary>w", LinuxAction::close_window, true},
        {2, "Undo", "<Primary>z", LinuxAction::undo, true},
        {2, "Redo", "<Primary><Shift>z", LinuxAction::redo, true},
        {2, "-", "", LinuxAction::none, false},
        {2, "Cut", "<Primary>x", LinuxAction::cut, true},
        {2, "Copy", "<Primary>c", LinuxAction::copy, true},
        {2, "Paste", "<Primary>v", LinuxAction::paste, true},
        {2, "Select All", "<Primary>a", LinuxAction::select_all, true},
        // Control-Command-F has no Linux counterpart: F11, alone.
        {3, "Toggle Full Screen", "F11", LinuxAction::full_screen, true},
        {4, "Minimize", "<Primary>m", LinuxAction::minimize, true},
        {4, "Zoom", "", LinuxAction::zoom, true},
        {4, "-", "", LinuxAction::none, false},
        {4, "Close Window", "<Primary>w", LinuxAction::close_window, true},
    };
    const std::vector<PlannedItem> bar = planned_orvane_bar();
    ASSERT_EQ(bar.size(), 6u);

    std::vector<std::size_t> counts(bar.size(), 0);
    for (const Row& row : rows) ++counts[row.submenu];
    for (std::size_t i = 0; i < bar.size(); ++i) EXPECT_EQ(bar[i].children.size(), counts[i]) << bar[i].label;

    std::vector<std::size_t> position(bar.size(), 0);
    for (const Row& row : rows) {
        // Each row takes the next unused place in its submenu, so rows of one submenu must stay in
        // drawing order; rows of different submenus could interleave.
        const std::size_t at = position[row.submenu]++;
        ASSERT_LT(at, bar[row.submenu].children.size());
        const PlannedItem& item = bar[row.submenu].children[at];
        SCOPED_TRACE(testing::Message() << bar[row.submenu].label << " #" << at << " " << row.label);
        if (row.label == "-") {
            EXPECT_EQ(item.kind, PlannedItem::Kind::separator);
            continue;
        }
        EXPECT_EQ(item.kind, PlannedItem::Kind::item);
        EXPECT_EQ(item.label, row.label);
        EXPECT_EQ(accelerator_text(item), row.accelerator);
        EXPECT_EQ(item.action, row.action);
        EXPECT_EQ(item.sensitive, row.sensitive);
    }
    // Help is there, with nothing in it.
    EXPECT_EQ(bar[5].label, "Help");
    EXPECT_TRUE(bar[5].children.empty());
}

TEST(GtkMenuPlan, AboutEntryCarriesOnlyWhatTheModelGives) {
    const PlannedItem about = planned_orvane_bar()[0].children[0];
    ASSERT_TRUE(about.about.has_value());
    EXPECT_EQ(about.about->name, "Orvane");
    EXPECT_EQ(about.about->version, "1.0.0");
    EXPECT_EQ(about.about->copyright, std::nullopt);
    EXPECT_TRUE(about.about->authors.empty());
}

TEST(GtkMenuPlan, AcceleratorsOnLinux) {
    using menu::Modifier;
    namespace keys = menu::keys;
    struct Case {
        menu::Shortcut shortcut;
        std::string_view expected;
    };
    // Command is drawn as <Primary> and modifiers in the order Primary, Shift, Alt. Named keys
    // take GTK key names such as Page_Down and Return, and a non-ASCII letter is kept as it is.
    const Case cases[] = {
        {{Modifier::super, U'q'}, "<Primary>q"},
        {{Modifier::control, U'x'}, "<Control>x"},
        // Command and Control are one key on Linux: drawn once.
        {{Modifier::super | Modifier::control, U'f'}, "<Primary>f"},
        {{Modifier::super | Modifier::shift | Modifier::alt, U'k'}, "<Primary><Shift><Alt>k"},
        {{Modifier::alt, keys::function_key(4)}, "<Alt>F4"},
        {{Modifier::super, keys::function_key(24)}, "<Primary>F24"},
        {{Modifier::super, keys::page_down}, "<Primary>Page_Down"},
        {{Modifier::super, keys::up}, "<Primary>Up"},
        {{Modifier::super, keys::enter}, "<Primary>Return"},
        {{Modifier::super, keys::space}, "<Primary>space"},
        {{Modifier::alt, U'\u00e9'}, "<Alt>\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected));
        const auto planned = shell::gtk::linux_accelerator(c.shortcut);
        ASSERT_TRUE(planned.has_value());
        EXPECT_EQ(planned->text(), c.expected);
    }
    // No shortcut gives no accelerator.
    EXPECT_EQ(shell::gtk::linux_accelerator(std::nullopt), std::nullopt);
    // Only the full screen item trades its keys for F11.
    const auto full_screen = shell::gtk::linux_accelerator(menu::Shortcut{Modifier::super | Modifier::control, U'f'},
                                                           menu::StandardItem::full_screen);
    ASSERT_TRUE(full_screen.has_value());
    EXPECT_EQ(full_screen->text(), "F11");
}

// A page's check item keeps its checked and disabled state, its label text unchanged, its
// shortcut, and a callback that passes on the value it is given.
TEST(GtkMenuPlan, PageItemsKeepTheirStateAndReachTheirHandler) {
    std::vector<bool> chosen_with;
    menu::CustomEntry check;
    check.id = "wrap";
    check.text = "Wrap_Lines & more";  // shown as it stands: no mnemonic
    check.enabled = false;
    check.checked = true;
    check.shortcut = menu::Shortcut{menu::Modifier::super, U'l'};
    check.chosen = [&](bool checked) { chosen_with.push_back(checked); };
    menu::CustomEntry plain;
    plain.text = "Plain";
    // A one-pixel icon of four bytes, all 0xff; only its width is checked.
    plain.icon = menu::ItemIcon{std::make_shared<const std::vector<std::uint8_t>>(4, 0xff), 1, 1};

    menu::Submenu submenu;
    submenu.title = "Mine";
    // The disabled submenu is planned insensitive, but its children keep their own state: plain
    // stays sensitive.
    submenu.enabled = false;
    submenu.items = {menu::MenuItem{check}, menu::MenuItem{menu::Separator{}}, menu::MenuItem{plain}};
    const PlannedItem planned = shell::gtk::plan_item(menu::MenuItem{submenu});

    EXPECT_EQ(planned.kind, PlannedItem::Kind::submenu);
    EXPECT_FALSE(planned.sensitive);
    ASSERT_EQ(planned.children.size(), 3u);
    const PlannedItem& wrap = planned.children[0];
    EXPECT_EQ(wrap.kind, PlannedItem::Kind::check);
    EXPECT_EQ(wrap.label, "Wrap_Lines & more");
    EXPECT_FALSE(wrap.sensitive);
    EXPECT_TRUE(wrap.active);
    EXPECT_EQ(accelerator_text(wrap), "<Primary>l");
    EXPECT_EQ(wrap.action, LinuxAction::custom);
    ASSERT_TRUE(wrap.chosen);
    // Calling the planned callback reaches the page's handler with the same value.
    wrap.chosen(false);
    EXPECT_EQ(chosen_with, std::vector<bool>{false});

    EXPECT_EQ(planned.children[1].kind, PlannedItem::Kind::separator);
    const PlannedItem& plain_planned = planned.children[2];
    EXPECT_EQ(plain_planned.kind, PlannedItem::Kind::item);
    EXPECT_TRUE(plain_planned.sensitive);
    EXPECT_FALSE(plain_planned.accelerator.has_value());
    ASSERT_TRUE(plain_planned.icon.has_value());
    EXPECT_EQ(plain_planned.icon->width, 1u);
}

// Clearing enabled on a standard entry makes it insensitive while it keeps its Linux action.
TEST(GtkMenuPlan, DisabledStandardItemStaysInsensitive) {
    menu::MenuItem copy = menu::make_standard_item(menu::StandardItem::copy, "Orvane");
    std::get<menu::StandardEntry>(copy.value).enabled = false;
    const PlannedItem planned = shell::gtk::plan_item(copy);
    EXPECT_EQ(planned.action, LinuxAction::copy);
    EXPECT_FALSE(planned.sensitive);
}

}  // namespace
