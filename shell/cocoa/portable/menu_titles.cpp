/*
 * Picks the title shown for a standard menu item, recognising a default About, Hide or Quit title
 * by rebuilding it from the model's name.
 */
#include "shell/cocoa/portable/menu_titles.hpp"

namespace shell::cocoa {

namespace {

std::string default_title(menu::StandardItem kind, std::string_view name) {
    const menu::MenuItem made = menu::make_standard_item(kind, name);
    const menu::StandardEntry* standard = made.standard();
    return standard != nullptr ? standard->title : std::string();
}

}  // namespace

std::string shown_title(const menu::StandardEntry& entry, std::string_view model_name, std::string_view running_name) {
    switch (entry.kind) {
        case menu::StandardItem::about:
        case menu::StandardItem::hide:
        case menu::StandardItem::quit:
            // Only a title equal to the default made from model_name is rebuilt with the running
            // name; any other text is kept.
            if (entry.title == default_title(entry.kind, model_name)) return default_title(entry.kind, running_name);
            break;
        default: break;
    }
    return entry.title;
}

}  // namespace shell::cocoa
