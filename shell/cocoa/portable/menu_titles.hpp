#pragma once

// The titles the macOS menu bar shows for the items that name the
// application: About, Hide and Quit carry the running application's
// localised name, which the system knows and the model does not.

#include "menu/menu_item.hpp"

#include <string>
#include <string_view>

namespace shell::cocoa {

// The title to show for `entry`. About, Hide and Quit whose title is the
// default one made with `model_name` get the default title with
// `running_name` in it instead ("About", "Hide" and "Quit" when that name is
// empty or blank); a text a page gave them, and every other item, keep the
// model's title.
std::string shown_title(const menu::StandardEntry& entry, std::string_view model_name, std::string_view running_name);

}  // namespace shell::cocoa
