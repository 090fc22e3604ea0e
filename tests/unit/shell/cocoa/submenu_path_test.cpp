/*
 * Tests submenu_path, which finds where a given Submenu sits in a MenuBar and returns the indices
 * leading to it, top level first, or nothing. A wanted submenu without an id matches only one that
 * equals it item for item with the same title and enabled state, and the first such wins. A wanted
 * submenu with an id matches by id alone, even after its title and items have changed. The helpers
 * build the small menus and bars the cases compare.
 */
#include "shell/cocoa/portable/submenu_path.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using menu::MenuItem;
using menu::Submenu;
using Path = std::optional<std::vector<std::size_t>>;

MenuItem custom(std::string id, std::string text) {
    menu::CustomEntry entry;
    entry.id = std::move(id);
    entry.text = std::move(text);
    return MenuItem{std::move(entry)};
}

Submenu submenu(std::string title, std::vector<MenuItem> items) {
    // Fields in order are title, id (none here), items and enabled.
    return Submenu{std::move(title), std::nullopt, std::move(items), true};
}

// The standard item, the separator and the custom item make every comparison cover all three item
// kinds.
Submenu windows_menu() {
    return submenu("Window", {menu::make_standard_item(menu::StandardItem::minimize, "Orvane"),
                              MenuItem{menu::Separator{}}, custom("7", "Dashboard")});
}

menu::MenuBar bar_of(std::vector<Submenu> menus) {
    menu::MenuBar bar;
    // The vector is taken by value, so each submenu can be moved out into the bar.
    for (Submenu& each : menus) bar.menus.push_back(MenuItem{std::move(each)});
    return bar;
}

TEST(SubmenuPath, FindsTheSubmenuThatMatchesItemForItem) {
    Submenu renamed = windows_menu();
    renamed.title = "Windows";
    Submenu other_item = windows_menu();
    // Only the third item's id changes; its text stays "Dashboard", so the id is part of item
    // equality.
    other_item.items[2] = custom("8", "Dashboard");
    Submenu disabled = windows_menu();
    disabled.enabled = false;
    Submenu shorter = windows_menu();
    shorter.items.pop_back();
    Submenu with_id = windows_menu();
    with_id.id = "windows";
    // The same resource after the page added an item and renamed it.
    Submenu grown = with_id;
    grown.title = "Windows";
    grown.items.push_back(custom("9", "Reports"));
    Submenu other_id = with_id;
    other_id.id = "help";
    // windows_menu sits at index 1 inside "More", and "More" sits at index 1 of the bar, which
    // gives the path {1, 1}.
    const Submenu nested = submenu("More", {custom("1", "One"), MenuItem{windows_menu()}});

    struct Case {
        const char* what;
        menu::MenuBar bar;
        Submenu wanted;
        Path path;
    };
    for (const Case& c : {
             Case{"at the top", bar_of({submenu("File", {}), windows_menu()}), windows_menu(),
                  std::vector<std::size_t>{1}},
             Case{"inside another submenu", bar_of({submenu("File", {}), nested}), windows_menu(),
                  std::vector<std::size_t>{1, 1}},
             Case{"the first of two", bar_of({windows_menu(), windows_menu()}), windows_menu(),
                  std::vector<std::size_t>{0}},
             Case{"another title", bar_of({windows_menu()}), renamed, std::nullopt},
             Case{"another item", bar_of({windows_menu()}), other_item, std::nullopt},
             Case{"another state", bar_of({windows_menu()}), disabled, std::nullopt},
             Case{"fewer items", bar_of({windows_menu()}), shorter, std::nullopt},
             Case{"an identifier the bar's submenu lacks", bar_of({windows_menu()}), with_id, std::nullopt},
             Case{"by identifier, items changed since", bar_of({submenu("File", {}), grown}), with_id,
                  std::vector<std::size_t>{1}},
             Case{"by identifier, not by items", bar_of({with_id}), other_id, std::nullopt},
             Case{"an empty bar", menu::MenuBar{}, windows_menu(), std::nullopt},
         }) {
        // The case's description labels a failure.
        EXPECT_EQ(shell::cocoa::submenu_path(c.bar, c.wanted), c.path) << c.what;
    }
}

}  // namespace
