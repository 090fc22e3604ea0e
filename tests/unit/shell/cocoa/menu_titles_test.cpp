/*
 * Checks that shell::cocoa::shown_title puts the running name into the About, Hide and Quit titles
 * only when the entry still carries the stock title built from the product name, and keeps every
 * other title as it is. entry_titled builds a standard entry with the stock title and then
 * overwrites that title, so each case can also stand for a text the page gave.
 */
#include "shell/cocoa/portable/menu_titles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using menu::StandardItem;

menu::StandardEntry entry_titled(StandardItem kind, std::string_view title) {
    // The item is made for the same product name that is later passed to shown_title. The
    // dereference takes for granted that make_standard_item yields a standard entry.
    menu::StandardEntry entry = *menu::make_standard_item(kind, "Orvane").standard();
    entry.title = std::string(title);
    return entry;
}

TEST(ShownTitle, AboutHideAndQuitCarryTheRunningName) {
    struct Case {
        StandardItem kind;
        std::string_view model_title;
        std::string_view running_name;
        std::string_view shown;
    };
    // An empty or whitespace-only running name drops the name and its space: "Quit Orvane" with "
    // \t" shows "Quit". A title that differs from the stock one in any way, even only in case as
    // in "Hide orvane", is shown unchanged.
    for (const Case& c : {
             Case{StandardItem::about, "About Orvane", "Orvane Beta", "About Orvane Beta"},
             Case{StandardItem::hide, "Hide Orvane", "Orvane Beta", "Hide Orvane Beta"},
             Case{StandardItem::quit, "Quit Orvane", "Orvane Beta", "Quit Orvane Beta"},
             Case{StandardItem::quit, "Quit Orvane", "R&D", "Quit R&D"},  // the name is not title markup
             Case{StandardItem::about, "About Orvane", "", "About"},
             Case{StandardItem::hide, "Hide Orvane", "", "Hide"},
             Case{StandardItem::quit, "Quit Orvane", " \t", "Quit"},
             // A text the page gave keeps its words, even when it names the product.
             Case{StandardItem::quit, "Leave", "Orvane Beta", "Leave"},
             Case{StandardItem::about, "About Orvane Desktop", "Orvane Beta", "About Orvane Desktop"},
             Case{StandardItem::hide, "Hide orvane", "Orvane Beta", "Hide orvane"},
             // Items that do not name the application keep the model's title.
             Case{StandardItem::hide_others, "Hide Others", "Orvane Beta", "Hide Others"},
             Case{StandardItem::show_all, "Show All", "Orvane Beta", "Show All"},
             Case{StandardItem::copy, "Copy", "Orvane Beta", "Copy"},
         }) {
        // The streamed title and running name label whichever case fails.
        EXPECT_EQ(shell::cocoa::shown_title(entry_titled(c.kind, c.model_title), "Orvane", c.running_name), c.shown)
            << c.model_title << " / " << c.running_name;
    }
}

}  // namespace
