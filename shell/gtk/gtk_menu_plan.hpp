#pragma once

// How the GTK backend draws a menu model, decided without GTK: for each
// entry its label, its accelerator in GTK's terms, whether it can be chosen
// and what choosing it does on Linux. gtk_menu.cpp only builds widgets from
// this plan, so the decisions are testable without a display.

#include "menu/menu_item.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell::gtk {

// What an entry does when chosen.
enum class LinuxAction {
    none,      // nothing on Linux: drawn, but never sensitive
    custom,    // a page's item: its `chosen` runs
    about,     // an About dialog from the entry's About information
    hide,      // minimises every window of the application
    show_all,  // restores every minimised window
    bring_all_to_front,
    quit,          // the exit request: the run loop ends with status 0
    close_window,  // as the window's close button does
    minimize,
    zoom,         // maximise, or restore when maximised
    full_screen,  // enter or leave full screen
    undo,         // the editing actions go to the window's web view
    redo,
    cut,
    copy,
    paste,
    select_all,
};

// A key with its modifiers: Command (super) is GTK's primary modifier,
// which is Ctrl on Linux.
struct PlannedAccelerator {
    bool primary = false;
    bool control = false;
    bool shift = false;
    bool alt = false;
    char32_t key = 0;  // a character, or one of the menu::keys codes

    // Readable notation in the style of GTK accelerators: "<Primary><Shift>z", "F11".
    std::string text() const;

    friend bool operator==(const PlannedAccelerator&, const PlannedAccelerator&) = default;
};

struct PlannedItem {
    enum class Kind { item, check, separator, submenu };

    Kind kind = Kind::item;
    std::string label;  // shown as it stands: no mnemonic is parsed from it
    bool sensitive = true;
    bool active = false;  // check items
    std::optional<PlannedAccelerator> accelerator;
    LinuxAction action = LinuxAction::none;
    std::optional<menu::AboutInfo> about;
    std::optional<menu::ItemIcon> icon;
    std::function<void(bool checked)> chosen;  // custom items
    std::vector<PlannedItem> children;         // submenus
};

// The Linux accelerator of a shortcut. Control-Command-F, the macOS full
// screen shortcut, has no Linux counterpart with those keys: full screen
// takes F11, the usual key for it on Linux desktops.
std::optional<PlannedAccelerator> linux_accelerator(const std::optional<menu::Shortcut>& shortcut,
                                                    std::optional<menu::StandardItem> kind = std::nullopt);

// GTK's name for a key that types no character ("F11", "Page_Up"), or empty
// for a key that types one.
std::string gtk_key_name(char32_t key);

PlannedItem plan_item(const menu::MenuItem& item);
std::vector<PlannedItem> plan_items(const std::vector<menu::MenuItem>& items);

}  // namespace shell::gtk
