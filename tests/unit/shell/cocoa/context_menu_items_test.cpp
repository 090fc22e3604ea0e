/*
 * Checks which WebKit context menu items are removed and which indices the removal yields. Only
 * the seven new-window and download identifiers count as unavailable, matched exactly and
 * case-sensitively. Separators left leading, trailing or doubled are removed too, and indices come
 * from last to first, so each removal leaves the indices still to come on the same items.
 */
#include "shell/cocoa/portable/context_menu_items.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using shell::cocoa::ContextMenuEntry;

TEST(IsUnavailableContextItem, RemovesNewWindowsAndDownloadsOnly) {
    for (std::string_view gone : {"WKMenuItemIdentifierOpenLinkInNewWindow", "WKMenuItemIdentifierOpenImageInNewWindow",
                                  "WKMenuItemIdentifierOpenMediaInNewWindow",
                                  "WKMenuItemIdentifierOpenFrameInNewWindow", "WKMenuItemIdentifierDownloadLinkedFile",
                                  "WKMenuItemIdentifierDownloadImage", "WKMenuItemIdentifierDownloadMedia"}) {
        EXPECT_TRUE(shell::cocoa::is_unavailable_context_item(gone)) << gone;
    }
    // "OpenLink" begins like "OpenLinkInNewWindow" and opens the link in place.
    for (std::string_view kept :
         {"", "WKMenuItemIdentifierOpenLink", "WKMenuItemIdentifierCopyLink", "WKMenuItemIdentifierCopyImage",
          "WKMenuItemIdentifierCopy", "WKMenuItemIdentifierReload", "WKMenuItemIdentifierLookUp",
          "WKMenuItemIdentifierDownloadLinkedFileX", "wkmenuitemidentifierdownloadimage"}) {
        // Near-misses stay: the empty identifier, a longer identifier and a lower-cased one do not
        // match.
        EXPECT_FALSE(shell::cocoa::is_unavailable_context_item(kept)) << kept;
    }
}

TEST(ContextItemsToRemove, TakesOutTheItemsAndTheSeparatorsTheyLeaveStranded) {
    const ContextMenuEntry open{"WKMenuItemIdentifierOpenLink", false};
    const ContextMenuEntry new_window{"WKMenuItemIdentifierOpenLinkInNewWindow", false};
    const ContextMenuEntry download{"WKMenuItemIdentifierDownloadLinkedFile", false};
    const ContextMenuEntry copy{"WKMenuItemIdentifierCopyLink", false};
    // An unnamed entry that is not a separator is kept like any other item.
    const ContextMenuEntry unnamed{"", false};
    const ContextMenuEntry line{"", true};
    struct Case {
        const char* what;
        std::vector<ContextMenuEntry> entries;
        std::vector<std::size_t> removed;
    };
    // In a link's menu, removing items 1 and 3 leaves open, line, line, copy; the later line,
    // index 4, goes as the duplicate, giving 4, 3, 1. Where the page already doubled lines, the
    // later of the pair goes too.
    for (const Case& c : {
             Case{"nothing to remove", {open, line, copy}, {}},
             Case{"a link's menu", {open, new_window, line, download, line, copy}, {4, 3, 1}},
             Case{"a group emptied between two lines", {open, line, new_window, download, line, copy}, {4, 3, 2}},
             Case{"a leading group emptied", {new_window, line, copy}, {1, 0}},
             Case{"a trailing group emptied", {copy, line, download}, {2, 1}},
             Case{"everything unavailable", {new_window, line, download}, {2, 1, 0}},
             Case{"lines the page already doubled", {line, copy, line, line, unnamed, line}, {5, 3, 0}},
             Case{"empty", {}, {}},
         }) {
        EXPECT_EQ(shell::cocoa::context_items_to_remove(c.entries), c.removed) << c.what;
    }
}

}  // namespace
