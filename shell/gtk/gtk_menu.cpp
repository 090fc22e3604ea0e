// Menus drawn with GTK: a GtkMenuBar above the web view, its accelerators in
// an accelerator group of the window, and the standard items' Linux actions.

#include "shell/gtk/gtk_menu.hpp"

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/gtk_menu_plan.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace shell::gtk {

namespace {

// The pixel size menu icons are scaled to. icon_item fits the longer side to it, so a 64x32
// picture becomes 16x8.
constexpr int k_icon_size = 16;

// What choosing one drawn item does. The window outlives its items: they
// are destroyed with its bar or with its web view.
struct ItemAction {
    // Decides which branch of perform runs. Only LinuxAction::custom uses `chosen`, and only
    // LinuxAction::about uses `about`.
    LinuxAction action = LinuxAction::none;
    std::optional<menu::AboutInfo> about;
    std::function<void(bool checked)> chosen;
    // A plain pointer, not a reference count. It stays usable only because the window outlives its
    // items.
    GtkWindow* window = nullptr;
};

// Null when the window has no WindowState or no web view. Callers then do nothing.
WebKitWebView* web_view_of(GtkWindow* window) {
    const WindowState* state = window_state(window);
    return state != nullptr ? state->web_view.get() : nullptr;
}

std::vector<GtkWindow*> application_windows(GtkWindow* window) {
    std::vector<GtkWindow*> windows;
    GtkApplication* app = gtk_window_get_application(window);
    // Without an application the window alone is returned, so hide, show-all and bring-to-front
    // still act on it.
    if (app == nullptr) return {window};
    // The list belongs to GTK and is only read here, never freed.
    for (GList* w = gtk_application_get_windows(app); w != nullptr; w = w->next) windows.push_back(GTK_WINDOW(w->data));
    return windows;
}

bool window_state_has(GtkWindow* window, GdkWindowState state) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    // False while the widget has no GdkWindow yet (not realised). In that case full_screen always
    // enters fullscreen.
    return gdk_window != nullptr && (gdk_window_get_state(gdk_window) & state) != 0;
}

// Any response, including the close button, destroys the dialog. The weak pointer added in
// show_about then resets `open`.
void on_about_response(GtkDialog* dialog, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(dialog)); }

// The About dialog shows what the About information gives and nothing else.
void show_about(GtkWindow* parent, const std::optional<menu::AboutInfo>& about) {
    static GtkWidget* open = nullptr;  // one at a time, as the user expects
    // A second About request raises the dialog already open instead of building another.
    if (open != nullptr) {
        gtk_window_present(GTK_WINDOW(open));
        return;
    }
    GtkWidget* dialog = gtk_about_dialog_new();
    auto* panel = GTK_ABOUT_DIALOG(dialog);
    // Without a logo GTK would show a missing-image sign in its place.
    gtk_about_dialog_set_logo_icon_name(panel, nullptr);
    if (about) {
        bool has_version = false;
        for (const menu::AboutOptionValue& option : menu::about_panel_options(*about)) {
            const char* value = option.value.c_str();
            switch (option.option) {
                case menu::AboutOption::application_name: gtk_about_dialog_set_program_name(panel, value); break;
                // Either order of the options ends with the full version shown: it overwrites a
                // short version set earlier, and blocks one that comes later.
                case menu::AboutOption::application_version:
                    gtk_about_dialog_set_version(panel, value);
                    has_version = true;
                    break;
                case menu::AboutOption::version:
                    // GTK shows one version: the short one only stands in for a missing full one.
                    if (!has_version) gtk_about_dialog_set_version(panel, value);
                    break;
                case menu::AboutOption::copyright: gtk_about_dialog_set_copyright(panel, value); break;
                case menu::AboutOption::application_icon:
                    // The logo is taken from the parent window's icon, not from the option's
                    // value. With no window icon, the cleared logo set above stays.
                    if (GdkPixbuf* icon = gtk_window_get_icon(parent); icon != nullptr)
                        gtk_about_dialog_set_logo(panel, icon);
                    break;
                case menu::AboutOption::credits: gtk_about_dialog_set_comments(panel, value); break;
            }
        }
    }
    gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    // The dialog goes away with its parent, and the weak pointer then clears `open` as well.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_about_response), nullptr);
    open = dialog;
    // Without this weak pointer, `open` would keep pointing at a destroyed dialog, and later
    // requests would present that dead widget.
    g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&open));
    gtk_widget_show(dialog);
}

// Editing commands go to the window's own web view. A window without one leaves the item with no
// effect.
void edit(GtkWindow* window, const char* command) {
    if (WebKitWebView* web_view = web_view_of(window); web_view != nullptr) {
        webkit_web_view_execute_editing_command(web_view, command);
    }
}

void perform(const ItemAction& act, GtkMenuItem* item) {
    GtkWindow* window = act.window;
    const WindowState* state = window_state(window);
    // Null for a window without WindowState. Minimize and zoom are then allowed instead of being
    // refused.
    const manifest::WindowConfig* config = state != nullptr ? &state->config : nullptr;
    switch (act.action) {
        case LinuxAction::none: return;
        case LinuxAction::custom:
            if (act.chosen)
                act.chosen(GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
            return;
        case LinuxAction::about: show_about(window, act.about); return;
        case LinuxAction::hide:
            for (GtkWindow* each : application_windows(window)) gtk_window_iconify(each);
            return;
        case LinuxAction::show_all:
            for (GtkWindow* each : application_windows(window)) gtk_window_deiconify(each);
            return;
        case LinuxAction::bring_all_to_front:
            for (GtkWindow* each : application_windows(window)) gtk_window_present(each);
            return;
        case LinuxAction::quit:
            // The run loop ends and the process exits with status 0.
            if (GtkApplication* app = gtk_window_get_application(window); app != nullptr) {
                g_application_quit(G_APPLICATION(app));
            }
            return;
        case LinuxAction::close_window: gtk_window_close(window); return;
        case LinuxAction::minimize:
            // Honours the window's minimizable setting, just as zoom below requires both
            // maximizable and resizable.
            if (config == nullptr || config->minimizable) gtk_window_iconify(window);
            return;
        case LinuxAction::zoom:
            if (config != nullptr && !(config->maximizable && config->resizable)) return;
            if (gtk_window_is_maximized(window))
                gtk_window_unmaximize(window);
            else
                gtk_window_maximize(window);
            return;
        case LinuxAction::full_screen:
            // Fullscreen is read from the GDK window state, because GTK 3 offers no
            // gtk_window_is_fullscreen. Zoom can use gtk_window_is_maximized instead.
            if (window_state_has(window, GDK_WINDOW_STATE_FULLSCREEN))
                gtk_window_unfullscreen(window);
            else
                gtk_window_fullscreen(window);
            return;
        case LinuxAction::undo: edit(window, WEBKIT_EDITING_COMMAND_UNDO); return;
        case LinuxAction::redo: edit(window, WEBKIT_EDITING_COMMAND_REDO); return;
        case LinuxAction::cut: edit(window, WEBKIT_EDITING_COMMAND_CUT); return;
        case LinuxAction::copy: edit(window, WEBKIT_EDITING_COMMAND_COPY); return;
        case LinuxAction::paste: edit(window, WEBKIT_EDITING_COMMAND_PASTE); return;
        case LinuxAction::select_all: edit(window, WEBKIT_EDITING_COMMAND_SELECT_ALL); return;
    }
}

// `data` is the ItemAction that build_item attached to the item.
void on_item_activate(GtkMenuItem* item, gpointer data) { perform(*static_cast<const ItemAction*>(data), item); }

// Without a compositing window manager, the page under a menu that closes
// is not drawn again by itself: it is asked to.
void on_menu_hide(GtkWidget*, gpointer window) {
    if (WebKitWebView* web_view = web_view_of(GTK_WINDOW(window)); web_view != nullptr) {
        gtk_widget_queue_draw(GTK_WIDGET(web_view));
    }
}

// Keys that gtk_key_name names are resolved by that name. Any other key is treated as a Unicode
// code point, so 'a' (0x61) gives the keyval for a. A result of 0 makes build_item drop the
// accelerator.
guint keyval_of(const PlannedAccelerator& accelerator) {
    const std::string name = gtk_key_name(accelerator.key);
    if (!name.empty()) return gdk_keyval_from_name(name.c_str());
    return gdk_unicode_to_keyval(static_cast<guint32>(accelerator.key));
}

GdkModifierType modifiers_of(const PlannedAccelerator& accelerator) {
    unsigned mask = 0;
    if (accelerator.primary) {
        // `primary` asks the keymap which modifier the display uses for primary accelerators,
        // instead of assuming a fixed mask. The explicit control, shift and alt bits are ORed on
        // top.
        mask |= static_cast<unsigned>(gdk_keymap_get_modifier_mask(
            gdk_keymap_get_for_display(gdk_display_get_default()), GDK_MODIFIER_INTENT_PRIMARY_ACCELERATOR));
    }
    if (accelerator.control) mask |= static_cast<unsigned>(GDK_CONTROL_MASK);
    if (accelerator.shift) mask |= static_cast<unsigned>(GDK_SHIFT_MASK);
    if (accelerator.alt) mask |= static_cast<unsigned>(GDK_MOD1_MASK);
    return static_cast<GdkModifierType>(mask);
}

// A depth-first search that returns the first GtkAccelLabel found. It is needed because icon_item
// nests its label inside a box. The list of children is freed, but not the widgets in it.
GtkAccelLabel* accel_label_in(GtkWidget* widget) {
    if (GTK_IS_ACCEL_LABEL(widget)) return GTK_ACCEL_LABEL(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkAccelLabel* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
        found = accel_label_in(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// An item with a small picture before its label. The pixels are read where
// they are and scaled down to the menu's icon size.
GtkWidget* icon_item(const std::string& label, const menu::ItemIcon& icon) {
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    // The stride is computed in 64 bits so width*4 cannot wrap. The checks below also make sure
    // every size fits an int and that the buffer holds exactly height rows: 16x16 needs 1024
    // bytes. If any check fails, the item shows text only.
    const std::uint64_t stride = std::uint64_t{icon.width} * 4;
    if (icon.rgba && icon.width > 0 && icon.height > 0 && stride <= std::numeric_limits<int>::max() &&
        icon.height <= std::numeric_limits<int>::max() && icon.rgba->size() == stride * icon.height) {
        // The pixbuf borrows the rgba bytes without copying them, since no destroy function is
        // given. It is released at the end of this block, after the scaled copy owns its own
        // pixels.
        const Owned<GdkPixbuf> pixels =
            adopt(gdk_pixbuf_new_from_data(icon.rgba->data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                           static_cast<int>(icon.height), static_cast<int>(stride), nullptr, nullptr));
        // The longer side is fitted to 16: 64x32 gives a factor of 0.25 and a size of 16x8. Each
        // side is kept at least 1, so 100x1 gives 16x1 rather than 16x0.
        const double scale = static_cast<double>(k_icon_size) / std::max(icon.width, icon.height);
        const Owned<GdkPixbuf> scaled = adopt(gdk_pixbuf_scale_simple(
            pixels.get(), std::max(1, static_cast<int>(std::lround(icon.width * scale))),
            std::max(1, static_cast<int>(std::lround(icon.height * scale))), GDK_INTERP_BILINEAR));
        if (scaled) gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(scaled.get()), FALSE, FALSE, 0);
    }
    GtkWidget* text = gtk_accel_label_new(label.c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
    // Linking the label to the item lets it display the accelerator that build_item adds to the
    // item later.
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(text), item);
    gtk_box_pack_start(GTK_BOX(box), text, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    return item;
}

// `accels` takes the item's accelerator so that its keys choose it; without
// one (a pop-up menu) the accelerator is only shown.
GtkWidget* build_item(const PlannedItem& planned, GtkWindow* window, GtkAccelGroup* accels) {
    GtkWidget* item = nullptr;
    switch (planned.kind) {
        // A separator returns at once, with no sensitivity setting, no accelerator and no action
        // connected.
        case PlannedItem::Kind::separator: return gtk_separator_menu_item_new();
        case PlannedItem::Kind::check:
            item = gtk_check_menu_item_new_with_label(planned.label.c_str());
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), planned.active);
            break;
        case PlannedItem::Kind::item:
        case PlannedItem::Kind::submenu:
            item = planned.icon ? icon_item(planned.label, *planned.icon)
                                : gtk_menu_item_new_with_label(planned.label.c_str());
            break;
    }
    gtk_widget_set_sensitive(item, planned.sensitive);

    // A submenu item gets its children and a redraw-on-hide handler, but no accelerator or action
    // of its own. Its children share the same accelerator group.
    if (planned.kind == PlannedItem::Kind::submenu) {
        GtkWidget* submenu = gtk_menu_new();
        g_signal_connect(submenu, "hide", G_CALLBACK(on_menu_hide), window);
        for (const PlannedItem& child : planned.children) {
            gtk_menu_shell_append(GTK_MENU_SHELL(submenu), build_item(child, window, accels));
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        return item;
    }

    if (planned.accelerator) {
        const guint key = keyval_of(*planned.accelerator);
        const GdkModifierType modifiers = modifiers_of(*planned.accelerator);
        // A key that maps to nothing, or a combination GTK rejects, is dropped silently, and the
        // item is left without a shortcut.
        if (key != 0 && gtk_accelerator_valid(key, modifiers)) {
            if (accels != nullptr) {
                gtk_widget_add_accelerator(item, "activate", accels, key, modifiers, GTK_ACCEL_VISIBLE);
            } else if (GtkAccelLabel* label = accel_label_in(item); label != nullptr) {
                gtk_accel_label_set_accel(label, key, modifiers);
            }
        }
    }
    // One ItemAction per item. The destroy notify deletes it when the connection goes with the
    // item, so destroying a bar or a pop-up frees every action it had.
    auto* act = new ItemAction{planned.action, planned.about, planned.chosen, window};
    g_signal_connect_data(
        item, "activate", G_CALLBACK(on_item_activate), act,
        [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }, GConnectFlags{});
    return item;
}

// Draws `bar` in the window's place for one, replacing the bar and the
// accelerators drawn there before; null leaves the place empty.
void draw_menu_bar(GtkWindow* window, const menu::MenuBar* bar) {
    WindowState* state = window_state(window);
    GtkWidget* slot = state != nullptr ? state->menu_slot.get() : nullptr;
    // Without a slot (no WindowState, or content not built by create_window_content) nothing is
    // drawn, and the old accelerators are kept.
    if (slot == nullptr) return;
    GList* old_bars = gtk_container_get_children(GTK_CONTAINER(slot));
    for (GList* b = old_bars; b != nullptr; b = b->next) gtk_widget_destroy(GTK_WIDGET(b->data));
    g_list_free(old_bars);
    // The old group is detached before a new one is made, so stale shortcuts stop working even
    // when `bar` is null.
    if (state->menu_accels) {
        gtk_window_remove_accel_group(window, state->menu_accels.get());
        state->menu_accels.reset();
    }
    if (bar == nullptr) return;

    // adopt takes the new group's reference. state->menu_accels keeps the group so a later redraw
    // can detach it.
    state->menu_accels = adopt(gtk_accel_group_new());
    GtkAccelGroup* accels = state->menu_accels.get();
    gtk_window_add_accel_group(window, accels);

    GtkWidget* menu_bar = gtk_menu_bar_new();
    for (const PlannedItem& planned : plan_items(bar->menus)) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), build_item(planned, window, accels));
    }
    gtk_box_pack_start(GTK_BOX(slot), menu_bar, FALSE, FALSE, 0);
    // show_all is needed because newly built widgets start hidden.
    gtk_widget_show_all(slot);
}

// Runs once from idle. It adopts the reference taken in on_popup_deactivate, destroys the menu,
// and then drops that reference.
gboolean destroy_popup(gpointer data) {
    const Owned<GtkWidget> popup = adopt(GTK_WIDGET(data));
    gtk_widget_destroy(popup.get());
    return G_SOURCE_REMOVE;
}

// A pop-up menu goes once it closes, but only after the chosen item has
// run: GTK closes the menu before it activates the item.
void on_popup_deactivate(GtkMenuShell* popup, gpointer) {
    // The idle call takes the reference and releases it once it has run.
    g_idle_add(destroy_popup, add_ref(GTK_WIDGET(popup)).release());
}

}  // namespace

// The slot is packed first without expanding, so the bar keeps its natural height at the top,
// while the web view takes the rest. This must run before MenuBars draws anything, because
// draw_menu_bar looks for state.menu_slot.
GtkWidget* create_window_content(WindowState& state, WebKitWebView* web_view) {
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* slot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(content), slot, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), GTK_WIDGET(web_view), TRUE, TRUE, 0);
    state.menu_slot.reset(slot);
    return content;
}

base::Result<void> popup_menu(GtkWindow* window, const menu::Submenu& menu, std::optional<MenuPoint> at) {
    WebKitWebView* web_view = web_view_of(window);
    GtkWidget* view = GTK_WIDGET(web_view);
    // The menu needs the view's GdkWindow as its anchor, so a web view that is missing or not
    // mapped is refused.
    if (web_view == nullptr || !gtk_widget_get_mapped(view)) {
        return base::Error{"a menu pops up only over a window that is shown"};
    }
    GtkWidget* popup = gtk_menu_new();
    for (const PlannedItem& planned : plan_items(menu.items)) {
        // No accelerator group is passed, so the pop-up's shortcuts are only displayed and never
        // bound.
        gtk_menu_shell_append(GTK_MENU_SHELL(popup), build_item(planned, window, nullptr));
    }
    gtk_menu_attach_to_widget(GTK_MENU(popup), view, nullptr);
    // Deactivation schedules the menu's destruction, which also frees the ItemActions of its
    // items.
    g_signal_connect(popup, "deactivate", G_CALLBACK(on_popup_deactivate), nullptr);
    g_signal_connect(popup, "hide", G_CALLBACK(on_menu_hide), window);
    gtk_widget_show_all(popup);

    // The menu needs an event to take the pointer and keyboard with; a call
    // from a page comes with none, so it gets one of its own.
    GdkWindow* gdk_window = gtk_widget_get_window(view);
    // adopt with gdk_event_free frees the event, and the window reference below, when `trigger`
    // leaves scope.
    const auto trigger = adopt<&gdk_event_free>(gdk_event_new(GDK_BUTTON_PRESS));
    // The event keeps a reference to its window, which freeing it releases.
    trigger->button.window = GDK_WINDOW(g_object_ref(gdk_window));
    trigger->button.send_event = TRUE;
    trigger->button.time = GDK_CURRENT_TIME;
    // Button 3, the secondary button, so the event looks like a right click. send_event marks it
    // as synthetic.
    trigger->button.button = 3;
    // The pointer of the display's default seat is set as the event's device so the menu has a
    // device to take the pointer and keyboard with.
    gdk_event_set_device(trigger.get(),
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view))));
    if (at) {
        GtkAllocation place{};
        gtk_widget_get_allocation(view, &place);
        // Without a window of its own the web view's place is in its parent's.
        const int left = gtk_widget_get_has_window(view) ? 0 : place.x;
        const int top = gtk_widget_get_has_window(view) ? 0 : place.y;
        // `at` is rounded to whole points. For example (10.4, 20.6), on a view placed at (0, 30)
        // inside a parent's window, gives a 1x1 rectangle at (10, 51).
        GdkRectangle rect{left + static_cast<int>(std::lround(at->x)), top + static_cast<int>(std::lround(at->y)), 1,
                          1};
        // North-west gravity on both sides puts the menu's top-left corner on the rectangle's
        // top-left corner.
        gtk_menu_popup_at_rect(GTK_MENU(popup), gdk_window, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                               trigger.get());
    } else {
        gtk_menu_popup_at_pointer(GTK_MENU(popup), trigger.get());
    }
    return {};
}

void MenuBars::set_app_bar(menu::MenuBar bar, GtkApplication* app) {
    // The bar is stored even without an application, so attach can draw it for windows created
    // later.
    m_app_bar = std::move(bar);
    if (app == nullptr) return;  // before the run loop: drawn when windows come
    for (GList* w = gtk_application_get_windows(app); w != nullptr; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        const WindowState* state = window_state(window);
        // Windows with a bar of their own keep it. A window without WindowState is still passed
        // on, but draw_menu_bar finds no slot for it and stops.
        if (state == nullptr || !state->own_menu_bar) draw_menu_bar(window, &*m_app_bar);
    }
}

void MenuBars::set_window_bar(GtkWindow* window, menu::MenuBar bar) {
    WindowState* state = window_state(window);
    // A window without WindowState is ignored. Once a window has its own bar, later set_app_bar
    // calls no longer replace it.
    if (state == nullptr) return;
    state->own_menu_bar = std::move(bar);
    draw_menu_bar(window, &*state->own_menu_bar);
}

void MenuBars::attach(GtkWindow* window) const {
    const WindowState* state = window_state(window);
    const menu::MenuBar* own = state != nullptr && state->own_menu_bar ? &*state->own_menu_bar : nullptr;
    // The window's own bar comes first, then the application's. With neither, null clears the
    // slot.
    draw_menu_bar(window, own != nullptr ? own : m_app_bar ? &*m_app_bar : nullptr);
}

}  // namespace shell::gtk
