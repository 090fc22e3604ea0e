// The menu model drawn with AppKit. Standard items send their action without
// a target, so that it travels along the responder chain; the About item is
// its own target, and an item a page made calls back into the shell.

#include "shell/cocoa/cocoa_menu.hpp"
#include "shell/cocoa/portable/key_equivalent.hpp"
#include "shell/cocoa/portable/menu_titles.hpp"
#include "shell/cocoa/portable/submenu_path.hpp"

#include "manifest/app_constants.hpp"
#include "menu/default_menu_bar.hpp"

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// An item that is its own target. AppKit enables a menu's items itself
// unless their target says otherwise: this one answers with the model's flag.
@interface ShellTargetItem : NSMenuItem
@property (nonatomic) BOOL allowed;
- (BOOL)validateMenuItem:(NSMenuItem*)item;
- (void)openSubmenu:(id)sender;
@end

@implementation ShellTargetItem

- (BOOL)validateMenuItem:(NSMenuItem*)item {
    (void)item;
    return self.allowed;
}

// A submenu's holder only opens its submenu; the action exists so that
// AppKit asks the holder whether it is enabled.
- (void)openSubmenu:(id)sender {
    (void)sender;
}

@end

// The About item: it shows the standard panel with what its information sets.
@interface ShellAboutItem : ShellTargetItem
- (void)keepAbout:(const std::optional<menu::AboutInfo>&)about;
- (void)showAboutPanel:(id)sender;
@end

@implementation ShellAboutItem {
    std::optional<menu::AboutInfo> _about;
}

- (void)keepAbout:(const std::optional<menu::AboutInfo>&)about {
    _about = about;
}

- (void)showAboutPanel:(id)sender {
    if (!_about) {
        [NSApp orderFrontStandardAboutPanel:sender];
        return;
    }
    // Only what is set goes into the options; the panel fills in the rest.
    NSMutableDictionary<NSAboutPanelOptionKey, id>* options = [NSMutableDictionary dictionary];
    for (const menu::AboutOptionValue& option : menu::about_panel_options(*_about)) {
        NSString* value = shell::cocoa::ns_string(option.value);
        switch (option.option) {
            case menu::AboutOption::application_name:
                [options setObject:value forKey:NSAboutPanelOptionApplicationName];
                break;
            case menu::AboutOption::application_version:
                [options setObject:value forKey:NSAboutPanelOptionApplicationVersion];
                break;
            case menu::AboutOption::version: [options setObject:value forKey:NSAboutPanelOptionVersion]; break;
            case menu::AboutOption::copyright:
                [options setObject:value forKey:shell::cocoa::ns_string(menu::k_copyright_option_key)];
                break;
            case menu::AboutOption::application_icon: {
                NSImage* icon = [NSApp applicationIconImage];
                if (icon != nil) [options setObject:icon forKey:NSAboutPanelOptionApplicationIcon];
                break;
            }
            case menu::AboutOption::credits:
                [options setObject:[[NSAttributedString alloc] initWithString:value] forKey:NSAboutPanelOptionCredits];
                break;
        }
    }
    [NSApp orderFrontStandardAboutPanelWithOptions:options];
}

@end

// An item a page made: choosing it reports the choice, with a check item's
// new state.
@interface ShellCustomItem : ShellTargetItem
- (void)keepChosen:(std::function<void(bool)>)chosen checkable:(BOOL)checkable;
- (void)choose:(id)sender;
@end

@implementation ShellCustomItem {
    std::function<void(bool)> _chosen;
    BOOL _checkable;
}

- (void)keepChosen:(std::function<void(bool)>)chosen checkable:(BOOL)checkable {
    _chosen = std::move(chosen);
    _checkable = checkable;
}

- (void)choose:(id)sender {
    (void)sender;
    bool checked = false;
    if (_checkable) {
        checked = [self state] != NSControlStateValueOn;
        [self setState:checked ? NSControlStateValueOn : NSControlStateValueOff];
    }
    if (_chosen) _chosen(checked);
}

@end

namespace shell::cocoa {

namespace {

NSEventModifierFlags modifier_mask(const KeyEquivalent& key) {
    NSEventModifierFlags mask = 0;
    if (key.command) mask |= NSEventModifierFlagCommand;
    if (key.shift) mask |= NSEventModifierFlagShift;
    if (key.option) mask |= NSEventModifierFlagOption;
    if (key.control) mask |= NSEventModifierFlagControl;
    return mask;
}

// A page's item icon, shown at the menu's usual 16 points high. Pixels that
// do not match the size given are not shown.
NSImage* image_of(const menu::ItemIcon& icon) {
    if (icon.rgba == nullptr || icon.width == 0 || icon.height == 0 ||
        icon.rgba->size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
        return nil;
    }
    NSBitmapImageRep* pixels = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                                       pixelsWide:icon.width
                                                                       pixelsHigh:icon.height
                                                                    bitsPerSample:8
                                                                  samplesPerPixel:4
                                                                         hasAlpha:YES
                                                                         isPlanar:NO
                                                                   colorSpaceName:NSDeviceRGBColorSpace
                                                                     bitmapFormat:NSBitmapFormatAlphaNonpremultiplied
                                                                      bytesPerRow:icon.width * 4
                                                                     bitsPerPixel:32];
    if (pixels == nil) return nil;
    std::memcpy([pixels bitmapData], icon.rgba->data(), icon.rgba->size());
    constexpr double k_height = 16.0;
    NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(k_height * icon.width / icon.height, k_height)];
    [image addRepresentation:pixels];
    return image;
}

void set_shortcut(NSMenuItem* item, const KeyEquivalent& key) {
    [item setKeyEquivalent:ns_string(key.key)];
    [item setKeyEquivalentModifierMask:modifier_mask(key)];
}

class MenuDrawer {
public:
    // The name About, Hide and Quit carry in place of the product name that
    // the default menu bar's model gives them.
    std::string running_name = running_application_name();
    // Submenus that carry an identifier, by that identifier.
    std::map<std::string, NSMenu*> menus_by_id;
    NSMenu* services = nil;

    void add(NSMenu* menu, const menu::MenuItem& item) {
        std::visit([&](const auto& value) { add_value(menu, value); }, item.value);
    }

private:
    void add_value(NSMenu* menu, const menu::Separator&) { [menu addItem:[NSMenuItem separatorItem]]; }

    void add_value(NSMenu* menu, const menu::Submenu& submenu) {
        NSString* title = ns_string(submenu.title);
        ShellTargetItem* holder = [[ShellTargetItem alloc] initWithTitle:title
                                                                  action:@selector(openSubmenu:)
                                                           keyEquivalent:@""];
        [holder setTarget:holder];
        holder.allowed = submenu.enabled;
        NSMenu* drawn = [[NSMenu alloc] initWithTitle:title];
        for (const menu::MenuItem& item : submenu.items) add(drawn, item);
        [holder setSubmenu:drawn];
        [holder setEnabled:submenu.enabled];
        [menu addItem:holder];
        if (submenu.id) menus_by_id[*submenu.id] = drawn;
    }

    void add_value(NSMenu* menu, const menu::StandardEntry& entry) {
        NSString* title = ns_string(shown_title(entry, manifest::k_product_name, running_name));
        const KeyEquivalent key = key_equivalent(entry.shortcut);
        NSMenuItem* item = nil;
        switch (entry.kind) {
            case menu::StandardItem::about: {
                ShellAboutItem* about = [[ShellAboutItem alloc] initWithTitle:title
                                                                       action:@selector(showAboutPanel:)
                                                                keyEquivalent:ns_string(key.key)];
                [about keepAbout:entry.about];
                [about setTarget:about];
                about.allowed = entry.enabled;
                item = about;
                break;
            }
            case menu::StandardItem::services: {
                // The system fills this submenu with the services that apply.
                item = [[NSMenuItem alloc] initWithTitle:title action:nullptr keyEquivalent:@""];
                services = [[NSMenu alloc] initWithTitle:title];
                [item setSubmenu:services];
                break;
            }
            default:
                // The action travels the responder chain, whose answer enables the
                // item; a disabled item has no action, which AppKit never enables.
                item = [[NSMenuItem alloc]
                    initWithTitle:title
                           action:entry.enabled ? NSSelectorFromString(ns_string(entry.action)) : nullptr
                    keyEquivalent:ns_string(key.key)];
                break;
        }
        [item setKeyEquivalentModifierMask:modifier_mask(key)];
        [item setEnabled:entry.enabled];
        [menu addItem:item];
    }

    void add_value(NSMenu* menu, const menu::CustomEntry& entry) {
        ShellCustomItem* item = [[ShellCustomItem alloc] initWithTitle:ns_string(entry.text)
                                                                action:@selector(choose:)
                                                         keyEquivalent:@""];
        [item setTarget:item];
        item.allowed = entry.enabled;
        [item keepChosen:entry.chosen checkable:entry.checked.has_value()];
        if (entry.checked) [item setState:*entry.checked ? NSControlStateValueOn : NSControlStateValueOff];
        set_shortcut(item, key_equivalent(entry.shortcut));
        if (entry.icon) [item setImage:image_of(*entry.icon)];
        [item setEnabled:entry.enabled];
        [menu addItem:item];
    }
};

NSMenu* draw_submenu(MenuDrawer& drawer, const menu::Submenu& submenu) {
    NSMenu* drawn = [[NSMenu alloc] initWithTitle:ns_string(submenu.title)];
    for (const menu::MenuItem& item : submenu.items) drawer.add(drawn, item);
    return drawn;
}

}  // namespace

std::string running_application_name() {
    NSRunningApplication* current = [NSRunningApplication currentApplication];
    return std_string([current localizedName]);
}

void popup_menu(WKWebView* web_view, const menu::Submenu& menu, std::optional<MenuPoint> at) {
    MenuDrawer drawer;
    NSMenu* drawn = draw_submenu(drawer, menu);
    if (!at) {
        // At the pointer: a location in screen space, with no view.
        [drawn popUpMenuPositioningItem:nil atLocation:[NSEvent mouseLocation] inView:nil];
        return;
    }
    const double y = [web_view isFlipped] ? at->y : [web_view bounds].size.height - at->y;
    [drawn popUpMenuPositioningItem:nil atLocation:NSMakePoint(at->x, y) inView:web_view];
}

namespace {

DrawnBar draw_bar(menu::MenuBar bar) {
    MenuDrawer drawer;
    DrawnBar drawn;
    drawn.main = [[NSMenu alloc] initWithTitle:@""];
    for (const menu::MenuItem& item : bar.menus) drawer.add(drawn.main, item);
    drawn.services = drawer.services;
    drawn.menus_by_id = std::move(drawer.menus_by_id);
    drawn.model = std::move(bar);
    return drawn;
}

// The drawn submenu at the model's positions, which are the drawn menu's too.
NSMenu* submenu_at(NSMenu* main, const std::vector<std::size_t>& path) {
    NSMenu* at = main;
    for (std::size_t index : path) {
        if (at == nil || index >= static_cast<std::size_t>([at numberOfItems])) return nil;
        at = [[at itemAtIndex:static_cast<NSInteger>(index)] submenu];
    }
    return at;
}

}  // namespace

void MenuBars::set_app_bar(menu::MenuBar bar) {
    m_app_bar = draw_bar(std::move(bar));
    show();
}

void MenuBars::set_window_bar(const std::string& window_label, menu::MenuBar bar) {
    m_window_bars.insert_or_assign(window_label, draw_bar(std::move(bar)));
    if (window_label == m_key_window) show();
}

void MenuBars::window_became_key(std::string_view window_label) {
    m_key_window = std::string(window_label);
    show();
}

void MenuBars::window_closed(std::string_view window_label) {
    m_window_bars.erase(std::string(window_label));
    if (window_label != m_key_window) return;
    m_key_window.clear();
    show();
}

void MenuBars::show() {
    const DrawnBar* chosen = nullptr;
    if (auto own = m_window_bars.find(m_key_window); own != m_window_bars.end()) {
        chosen = &own->second;
    } else if (m_app_bar) {
        chosen = &*m_app_bar;
    }
    if (chosen == nullptr || chosen->main == m_installed) return;

    NSApplication* app = [NSApplication sharedApplication];
    [app setMainMenu:chosen->main];
    m_installed = chosen->main;
    if (auto windows = chosen->menus_by_id.find(std::string(menu::k_windows_menu_id));
        windows != chosen->menus_by_id.end()) {
        [app setWindowsMenu:windows->second];
    }
    if (auto help = chosen->menus_by_id.find(std::string(menu::k_help_menu_id)); help != chosen->menus_by_id.end()) {
        [app setHelpMenu:help->second];
    }
    if (chosen->services != nil) [app setServicesMenu:chosen->services];
    hand_over_system_menus(*chosen);
}

void MenuBars::hand_over_system_menus(const DrawnBar& bar) const {
    NSApplication* app = [NSApplication sharedApplication];
    if (m_windows_menu) {
        if (auto path = submenu_path(bar.model, *m_windows_menu)) {
            if (NSMenu* drawn = submenu_at(bar.main, *path); drawn != nil) [app setWindowsMenu:drawn];
        }
    }
    if (m_help_menu) {
        if (auto path = submenu_path(bar.model, *m_help_menu)) {
            if (NSMenu* drawn = submenu_at(bar.main, *path); drawn != nil) [app setHelpMenu:drawn];
        }
    }
}

void MenuBars::set_system_menu(SystemMenu role, const menu::Submenu& menu) {
    (role == SystemMenu::windows ? m_windows_menu : m_help_menu) = menu;
    const DrawnBar* installed = nullptr;
    if (m_app_bar && m_app_bar->main == m_installed) installed = &*m_app_bar;
    for (const auto& [label, bar] : m_window_bars) {
        if (bar.main == m_installed) installed = &bar;
    }
    if (installed != nullptr) hand_over_system_menus(*installed);
}

}  // namespace shell::cocoa
