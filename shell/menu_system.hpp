#pragma once

// What the menu family and the builder ask of a backend: menu bars drawn
// from the menu model, pop-up menus, and the system's own menus where there
// are any. Main thread only; callable before the run loop starts.

#include "base/result.hpp"
#include "menu/menu_item.hpp"

#include <optional>
#include <string_view>

namespace shell {

struct MenuPoint {
    double x = 0;
    double y = 0;
};

enum class SystemMenu { windows, help };

class MenuSystem {
public:
    virtual ~MenuSystem() = default;

    // Draws the model as it stands; a later call replaces what an earlier one
    // drew. With a window label, the bar of that window; with an empty label,
    // the bar of every window that has none of its own, now and later.
    virtual base::Result<void> set_menu_bar(std::string_view window_label, menu::MenuBar bar) = 0;

    // Shows `menu` over the window's web view, its top-left corner at `at`
    // (logical points from the web view's top-left corner) or at the pointer.
    virtual base::Result<void> popup_menu(std::string_view window_label, menu::Submenu menu,
                                          std::optional<MenuPoint> at) = 0;

    // Hands `menu` to the operating system as its windows or help menu. Only
    // macOS has such menus: elsewhere this answers false and does nothing.
    virtual bool set_system_menu(SystemMenu role, menu::Submenu menu) = 0;
};

}  // namespace shell
