#pragma once

// Finds a submenu of the model within a bar, so that the menu AppKit is
// given as its windows or help menu is the very one on the screen's bar.

#include "menu/menu_item.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace shell::cocoa {

// The item positions that lead from the bar to the first submenu (depth
// first) that is `wanted`: with an identifier, the submenu that carries it,
// whatever its items have become since (the menu resources give each
// submenu its resource's identifier); without one, a submenu of the same
// title and state whose items match one for one (standard items by kind and
// title, items a page made by their identifier and text, submenus in the
// same way). Each item of the model is one item of the drawn menu, so the
// positions hold there too. None when no submenu of the bar is `wanted`.
std::optional<std::vector<std::size_t>> submenu_path(const menu::MenuBar& bar, const menu::Submenu& wanted);

}  // namespace shell::cocoa
