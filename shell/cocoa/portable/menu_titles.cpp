#include "shell/cocoa/portable/menu_titles.hpp"

namespace shell::cocoa {

std::string shown_title(const menu::StandardEntry& entry, std::string_view running_name) {
    switch (entry.kind) {
    case menu::StandardItem::about:
    case menu::StandardItem::hide:
    case menu::StandardItem::quit: {
        const menu::MenuItem renamed = menu::make_standard_item(entry.kind, running_name);
        if (const menu::StandardEntry* standard = renamed.standard()) return standard->title;
        break;
    }
    default: break;
    }
    return entry.title;
}

}  // namespace shell::cocoa
