// A top-level GTK window made from a window definition.

#include "shell/gtk/gtk_backend.hpp"

#include <climits>
#include <cmath>

namespace shell::gtk {

namespace {

int logical(double value) { return static_cast<int>(std::lround(value)); }

// Size limits: an absent limit is no limit. The minimum is the content's
// size request, which GTK grows by the title bar and shadow it draws itself
// on Wayland; a minimum size hint would be taken as the size with them.
void apply_size_limits(GtkWindow* window, GtkWidget* content, const manifest::WindowConfig& config) {
    GdkGeometry geometry{};
    int hints = 0;
    if (config.min_width || config.min_height) {
        gtk_widget_set_size_request(content, config.min_width ? logical(*config.min_width) : -1,
                                    config.min_height ? logical(*config.min_height) : -1);
    }
    if (config.max_width || config.max_height) {
        geometry.max_width = config.max_width ? logical(*config.max_width) : INT_MAX / 4;
        geometry.max_height = config.max_height ? logical(*config.max_height) : INT_MAX / 4;
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

// What the window manager offers the user: minimise and maximise buttons
// follow the definition once the window has its X window.
void on_realize(GtkWidget* widget, gpointer) {
    const WindowState* state = window_state(GTK_WINDOW(widget));
    if (state == nullptr) return;
    const manifest::WindowConfig& config = state->config;
    unsigned functions = GDK_FUNC_MOVE;
    if (config.resizable) functions |= GDK_FUNC_RESIZE;
    if (config.minimizable) functions |= GDK_FUNC_MINIMIZE;
    if (config.maximizable && config.resizable) functions |= GDK_FUNC_MAXIMIZE;
    if (config.closable) functions |= GDK_FUNC_CLOSE;
    gdk_window_set_functions(gtk_widget_get_window(widget), static_cast<GdkWMFunction>(functions));
}

gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer) {
    const WindowState* state = window_state(GTK_WINDOW(widget));
    return state == nullptr || state->config.closable ? FALSE : TRUE;
}

}  // namespace

base::Result<GtkWindow*> create_gtk_window(std::unique_ptr<WindowState> state, const std::optional<Image>& icon,
                                           GtkWindow* parent, GtkWidget* content) {
    const manifest::WindowConfig& config = state->config;
    if (config.width <= 0 || config.height <= 0) {
        return base::Error{"window " + config.label + " has no area: width and height must be positive"};
    }
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // `config` stays valid: the window keeps the state it belongs to.
    keep_window_state(window, std::move(state));

    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, logical(config.width), logical(config.height));
    apply_size_limits(window, content, config);
    if (config.has_position()) gtk_window_move(window, logical(*config.x), logical(*config.y));
    if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_focus_on_map(window, config.focus);
    gtk_window_set_accept_focus(window, config.focusable);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_keep_below(window, config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    if (config.visible_on_all_workspaces) gtk_window_stick(window);
    if (config.maximized) gtk_window_maximize(window);
    if (config.fullscreen) gtk_window_fullscreen(window);
    if (config.transparent) {
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_window_get_screen(window)); visual != nullptr) {
            gtk_widget_set_visual(GTK_WIDGET(window), visual);
        }
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    }
    if (parent != nullptr) gtk_window_set_transient_for(window, parent);

    if (icon && icon->width > 0 && icon->height > 0 &&
        icon->rgba.size() == static_cast<std::size_t>(icon->width) * icon->height * 4) {
        // The pixbuf references the pixels in read-only data; nothing is copied.
        const Owned<GdkPixbuf> pixbuf = adopt(gdk_pixbuf_new_from_data(
            icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width),
            static_cast<int>(icon->height), static_cast<int>(icon->width * 4), nullptr, nullptr));
        gtk_window_set_icon(window, pixbuf.get());
    }

    g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), nullptr);
    gtk_container_add(GTK_CONTAINER(window), content);
    return window;
}

}  // namespace shell::gtk
