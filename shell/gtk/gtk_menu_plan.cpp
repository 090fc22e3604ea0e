/*
 * Turns the platform-neutral menu model into a plan that the GTK backend draws, without touching
 * GTK. plan_items sends each item through plan_item, which recurses into submenus and gives every
 * entry a kind, label, sensitivity, Linux action and accelerator. Standard entries take their
 * action from a lookup table, and one whose action is none stays insensitive. linux_accelerator
 * maps Command to GTK's primary modifier, and PlannedAccelerator::text writes the result in GTK
 * notation, taking key names from a second table.
 */
#include "shell/gtk/gtk_menu_plan.hpp"

#include "menu/shortcut.hpp"
#include "menu/key_codes.hpp"

#include <array>
#include <utility>

namespace shell::gtk {

namespace {

// Pairs a key code with GTK's name for it; a key not listed here gets no name, and text() then
// writes its character instead.
struct KeyName {
    char32_t key;
    std::string_view name;
};

constexpr std::array k_key_names{
    KeyName{menu::keys::up, "Up"},
    KeyName{menu::keys::down, "Down"},
    KeyName{menu::keys::left, "Left"},
    KeyName{menu::keys::right, "Right"},
    KeyName{menu::keys::insert, "Insert"},
    KeyName{menu::keys::forward_delete, "Delete"},
    KeyName{menu::keys::home, "Home"},
    KeyName{menu::keys::end, "End"},
    KeyName{menu::keys::page_up, "Page_Up"},
    KeyName{menu::keys::page_down, "Page_Down"},
    KeyName{menu::keys::backspace, "BackSpace"},
    KeyName{menu::keys::tab, "Tab"},
    KeyName{menu::keys::enter, "Return"},
    KeyName{menu::keys::escape, "Escape"},
    KeyName{menu::keys::space, "space"},
};

struct StandardPlan {
    menu::StandardItem kind;
    LinuxAction action;
};

// Services and Hide Others have no meaning on Linux: they are drawn, with
// their titles, but never sensitive, so the bar keeps its shape.
constexpr std::array k_standard_actions{
    StandardPlan{menu::StandardItem::separator, LinuxAction::none},
    StandardPlan{menu::StandardItem::copy, LinuxAction::copy},
    StandardPlan{menu::StandardItem::cut, LinuxAction::cut},
    StandardPlan{menu::StandardItem::paste, LinuxAction::paste},
    StandardPlan{menu::StandardItem::select_all, LinuxAction::select_all},
    StandardPlan{menu::StandardItem::undo, LinuxAction::undo},
    StandardPlan{menu::StandardItem::redo, LinuxAction::redo},
    StandardPlan{menu::StandardItem::minimize, LinuxAction::minimize},
    StandardPlan{menu::StandardItem::maximize, LinuxAction::zoom},
    StandardPlan{menu::StandardItem::full_screen, LinuxAction::full_screen},
    StandardPlan{menu::StandardItem::hide, LinuxAction::hide},
    StandardPlan{menu::StandardItem::hide_others, LinuxAction::none},
    StandardPlan{menu::StandardItem::show_all, LinuxAction::show_all},
    StandardPlan{menu::StandardItem::close_window, LinuxAction::close_window},
    StandardPlan{menu::StandardItem::quit, LinuxAction::quit},
    StandardPlan{menu::StandardItem::about, LinuxAction::about},
    StandardPlan{menu::StandardItem::services, LinuxAction::none},
    StandardPlan{menu::StandardItem::bring_all_to_front, LinuxAction::bring_all_to_front},
};

// A linear search of the table; a kind that is not listed gives none, which plan_item then draws
// as insensitive.
LinuxAction action_of(menu::StandardItem kind) {
    for (const StandardPlan& plan : k_standard_actions) {
        if (plan.kind == kind) return plan.action;
    }
    return LinuxAction::none;
}

}  // namespace

std::string gtk_key_name(char32_t key) {
    // Function keys are numbered from f1: f1 gives "F1", and the key ten past f1 gives "F11".
    if (menu::keys::is_function_key(key)) return "F" + std::to_string(key - menu::keys::f1 + 1);
    for (const KeyName& named : k_key_names) {
        if (named.key == key) return std::string(named.name);
    }
    // An empty result means the key types a character, and callers write that character
    // themselves.
    return {};
}

std::string PlannedAccelerator::text() const {
    std::string out;
    // Modifiers are always written in the same order, so equal accelerators give equal text:
    // super+shift with 'z' gives "<Primary><Shift>z".
    if (primary) out += "<Primary>";
    if (control) out += "<Control>";
    if (shift) out += "<Shift>";
    if (alt) out += "<Alt>";
    const std::string name = gtk_key_name(key);
    if (name.empty())
        out += menu::utf8_of(key);
    else
        out += name;
    return out;
}

std::optional<PlannedAccelerator> linux_accelerator(const std::optional<menu::Shortcut>& shortcut,
                                                    std::optional<menu::StandardItem> kind) {
    // Full screen always gets plain F11, whatever shortcut the entry carries, including none.
    if (kind == menu::StandardItem::full_screen)
        return PlannedAccelerator{false, false, false, false, menu::keys::function_key(11)};
    if (!shortcut) return std::nullopt;
    PlannedAccelerator accelerator;
    accelerator.primary = shortcut->modifiers.has(menu::Modifier::super);
    // Command and Control are one key on Linux.
    accelerator.control = shortcut->modifiers.has(menu::Modifier::control) && !accelerator.primary;
    accelerator.shift = shortcut->modifiers.has(menu::Modifier::shift);
    accelerator.alt = shortcut->modifiers.has(menu::Modifier::alt);
    accelerator.key = shortcut->key;
    return accelerator;
}

PlannedItem plan_item(const menu::MenuItem& item) {
    PlannedItem planned;
    // Separators carry nothing but their kind, and they are never sensitive.
    if (item.is_separator()) {
        planned.kind = PlannedItem::Kind::separator;
        planned.sensitive = false;
        return planned;
    }
    if (const menu::Submenu* submenu = item.submenu()) {
        planned.kind = PlannedItem::Kind::submenu;
        planned.label = submenu->title;
        planned.sensitive = submenu->enabled;
        // Goes back through plan_items, so nested submenus are planned to any depth.
        planned.children = plan_items(submenu->items);
        return planned;
    }
    if (const menu::CustomEntry* custom = item.custom()) {
        // Any checked value, even false, makes a check item; an entry with no checked value is a
        // plain item.
        planned.kind = custom->checked ? PlannedItem::Kind::check : PlannedItem::Kind::item;
        planned.label = custom->text;
        planned.sensitive = custom->enabled;
        planned.active = custom->checked.value_or(false);
        // No kind is passed here, so custom entries never get the F11 override.
        planned.accelerator = linux_accelerator(custom->shortcut);
        planned.action = LinuxAction::custom;
        planned.icon = custom->icon;
        planned.chosen = custom->chosen;
        return planned;
    }
    // Not a separator, submenu or custom entry, so the item is taken to be a standard entry.
    const menu::StandardEntry& entry = *item.standard();
    if (entry.kind == menu::StandardItem::separator) {
        planned.kind = PlannedItem::Kind::separator;
        planned.sensitive = false;
        return planned;
    }
    planned.label = entry.title;
    planned.action = action_of(entry.kind);
    // It must be enabled and have a Linux action: Services keeps its title but is greyed out.
    planned.sensitive = entry.enabled && planned.action != LinuxAction::none;
    planned.accelerator = linux_accelerator(entry.shortcut, entry.kind);
    planned.about = entry.about;
    return planned;
}

std::vector<PlannedItem> plan_items(const std::vector<menu::MenuItem>& items) {
    std::vector<PlannedItem> planned;
    // Each item yields exactly one planned entry, so the vector needs room for exactly
    // items.size() entries.
    planned.reserve(items.size());
    for (const menu::MenuItem& item : items) planned.push_back(plan_item(item));
    return planned;
}

}  // namespace shell::gtk
