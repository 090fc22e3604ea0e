#include "shell/cocoa/portable/menu_titles.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using menu::StandardItem;

menu::StandardEntry entry_named(StandardItem kind, std::string_view model_name) {
    return *menu::make_standard_item(kind, model_name).standard();
}

TEST(ShownTitle, AboutHideAndQuitCarryTheRunningName) {
    struct Case {
        StandardItem kind;
        std::string_view running_name;
        std::string_view shown;
    };
    for (const Case& c : {
             Case{StandardItem::about, "Orvane Beta", "About Orvane Beta"},
             Case{StandardItem::hide, "Orvane Beta", "Hide Orvane Beta"},
             Case{StandardItem::quit, "Orvane Beta", "Quit Orvane Beta"},
             Case{StandardItem::quit, "R&D", "Quit R&D"},  // the name is not title markup
             Case{StandardItem::about, "", "About"},
             Case{StandardItem::hide, "", "Hide"},
             Case{StandardItem::quit, " \t", "Quit"},
             // Items that do not name the application keep the model's title.
             Case{StandardItem::hide_others, "Orvane Beta", "Hide Others"},
             Case{StandardItem::show_all, "Orvane Beta", "Show All"},
             Case{StandardItem::copy, "Orvane Beta", "Copy"},
         }) {
        EXPECT_EQ(shell::cocoa::shown_title(entry_named(c.kind, "Orvane"), c.running_name), c.shown)
            << c.running_name;
    }
}

}  // namespace
