#pragma once

// The web view's own context menu, without the items that cannot work in
// this application: nothing opens a new window and nothing is downloaded.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shell::cocoa {

// Whether WebKit's item with this identifier opens a new window or downloads.
bool is_unavailable_context_item(std::string_view identifier);

struct ContextMenuEntry {
    std::string identifier;  // WebKit's identifier; empty for items it does not name
    bool separator = false;
};

// The positions to remove, highest first so that they can be removed in that
// order: the unavailable items, and the separators that removing them leaves
// at either end or next to another separator.
std::vector<std::size_t> context_items_to_remove(const std::vector<ContextMenuEntry>& entries);

}  // namespace shell::cocoa
