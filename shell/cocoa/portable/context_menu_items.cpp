/*
 * Works out which entries of WebKit's context menu to drop: first each non-separator whose
 * identifier is in a fixed list of seven, then the separators that dropping those leaves dangling.
 * is_unavailable_context_item is the membership test that context_items_to_remove applies to each
 * item, and the result is a list of indices, highest first.
 */
#include "shell/cocoa/portable/context_menu_items.hpp"

#include <algorithm>
#include <array>

namespace shell::cocoa {

bool is_unavailable_context_item(std::string_view identifier) {
    static constexpr std::array<std::string_view, 7> k_unavailable = {
        "WKMenuItemIdentifierOpenLinkInNewWindow",  "WKMenuItemIdentifierOpenImageInNewWindow",
        "WKMenuItemIdentifierOpenMediaInNewWindow", "WKMenuItemIdentifierOpenFrameInNewWindow",
        "WKMenuItemIdentifierDownloadLinkedFile",   "WKMenuItemIdentifierDownloadImage",
        "WKMenuItemIdentifierDownloadMedia",
    };
    return std::find(k_unavailable.begin(), k_unavailable.end(), identifier) != k_unavailable.end();
}

std::vector<std::size_t> context_items_to_remove(const std::vector<ContextMenuEntry>& entries) {
    std::vector<bool> kept(entries.size(), true);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].separator && is_unavailable_context_item(entries[i].identifier)) kept[i] = false;
    }
    // Among what is left, a separator stays only between two items.
    bool item_before = false;
    // Holding entries.size() means no separator is pending; any other value is the index of a kept
    // separator that still needs an item after it.
    std::size_t pending_separator = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!kept[i]) continue;
        if (!entries[i].separator) {
            item_before = true;
            pending_separator = entries.size();
            continue;
        }
        // A separator is dropped when no item came before it or another is already pending; e.g.
        // item, sep, sep, item keeps only the first sep.
        if (!item_before || pending_separator != entries.size()) {
            kept[i] = false;
        } else {
            pending_separator = i;
        }
    }
    // A separator still pending at the end has no item after it.
    if (pending_separator != entries.size()) kept[pending_separator] = false;

    std::vector<std::size_t> removed;
    // Walking downwards yields descending indices, so removing them in that order never shifts one
    // still to be removed.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (!kept[i]) removed.push_back(i);
    }
    return removed;
}

}  // namespace shell::cocoa
