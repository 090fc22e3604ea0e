// Windows, web views and monitors as the window, web-view and event families
// see them. GDK measures in logical units (device pixels divided by the
// integer scale of the screen); pages get physical pixels.

#include "shell/gtk/gtk_window_system.hpp"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <cstdint>
#include <utility>

namespace shell::gtk {

namespace {

// Scales by the screen's integer factor, so logical 100 at scale 2 gives 200 device pixels;
// positions stay signed because a window may sit left of or above the screen origin.
std::int32_t physical(int logical, int scale) { return static_cast<std::int32_t>(logical * scale); }
// A negative product is clamped to 0 before the unsigned conversion, so a width of -5 at scale 2
// gives 0 rather than wrapping to a huge length.
std::uint32_t physical_length(int logical, int scale) {
    return static_cast<std::uint32_t>(std::max(0, logical * scale));
}

// Converts the origin as signed coordinates and the extent as clamped lengths; for example {10,
// 20, 800, 600} at scale 2 becomes origin (20, 40) and size 1600 by 1200.
PhysicalRect physical_rect(const GdkRectangle& r, int scale) {
    return {{physical(r.x, scale), physical(r.y, scale)},
            {physical_length(r.width, scale), physical_length(r.height, scale)}};
}

// The watch of one of our windows once it is watched; null before, and for
// any other window.
WindowWatch* watch_of(GtkWindow* window) {
    WindowState* state = window_state(window);
    // The returned pointer points into the optional held by the window's state, so it stays usable
    // only while that state lives and the watch is not replaced.
    return state != nullptr && state->watch ? &*state->watch : nullptr;
}

// A window follows the system's appearance unless its definition names one.
manifest::Theme system_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    // With no default settings object there is nothing to ask, so light is assumed.
    if (settings == nullptr) return manifest::Theme::light;
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    // Both properties are read in one call; the theme name comes back as a newly allocated string,
    // which adopt hands to g_free.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
    const auto owned_name = adopt<&g_free>(name);
    bool dark = prefer_dark != FALSE;
    if (owned_name) {
        // The window is dark if the preference flag is set or the lowercased theme name contains
        // "dark" anywhere, so "Adwaita-Dark" becomes "adwaita-dark" and matches.
        const auto lower = adopt<&g_free>(g_ascii_strdown(owned_name.get(), -1));
        dark = dark || g_strrstr(lower.get(), "dark") != nullptr;
    }
    return dark ? manifest::Theme::dark : manifest::Theme::light;
}

manifest::Theme theme_of(GtkWindow* window) {
    const WindowState* state = window_state(window);
    // A theme fixed by the definition always wins, so for such a window a change of the system
    // theme yields the same value and on_system_theme_changed reports nothing.
    if (state != nullptr && state->config.theme) return *state->config.theme;
    return system_theme();
}

MonitorInfo monitor_info(GdkMonitor* monitor) {
    MonitorInfo info;
    // Geometry and work area are converted with this monitor's own scale, not the window's; a
    // monitor with no model keeps the default name.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    GdkRectangle work_area{};
    gdk_monitor_get_workarea(monitor, &work_area);
    if (const char* model = gdk_monitor_get_model(monitor); model != nullptr) info.name = model;
    info.bounds = physical_rect(geometry, scale);
    info.work_area = physical_rect(work_area, scale);
    info.scale_factor = scale;
    info.primary = gdk_monitor_is_primary(monitor) != FALSE;
    return info;
}

// The application's windows in the order they were made (GTK lists the most
// recently focused first).
std::vector<GtkWindow*> windows_in_order(GtkApplication* app) {
    std::vector<GtkWindow*> windows;
    if (app == nullptr) return windows;
    for (GList* w = gtk_application_get_windows(app); w != nullptr; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        // Only watched windows are kept, which is also what makes the sort's unchecked watch_of
        // calls valid.
        if (watch_of(window) != nullptr) windows.push_back(window);
    }
    std::sort(windows.begin(), windows.end(),
              [](GtkWindow* a, GtkWindow* b) { return watch_of(a)->sequence < watch_of(b)->sequence; });
    return windows;
}

PhysicalSize inner_size_of(GtkWindow* window, int scale) {
    int width = 0;
    int height = 0;
    // The size GTK reports for the window, to which the shadow and title bar it draws itself are
    // not added.
    gtk_window_get_size(window, &width, &height);
    return {physical_length(width, scale), physical_length(height, scale)};
}

PhysicalPosition outer_position_of(GtkWindow* window, int scale) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    // Before realization there is no GdkWindow, so the position GTK last requested or remembered
    // is used instead of the frame.
    if (gdk_window == nullptr) {
        int x = 0;
        int y = 0;
        gtk_window_get_position(window, &x, &y);
        return {physical(x, scale), physical(y, scale)};
    }
    GdkRectangle frame{};
    // The frame extents include the window manager's decorations, so this is the top-left of the
    // whole frame, not of the content.
    gdk_window_get_frame_extents(gdk_window, &frame);
    return {physical(frame.x, scale), physical(frame.y, scale)};
}

void report(GtkWindow* window, WindowEvent::What what) {
    const WindowState* state = window_state(window);
    // Nothing is sent for windows that are not ours, not yet watched, or watched without a
    // callback.
    if (state == nullptr || !state->watch || !state->watch->on_event) return;
    state->watch->on_event(WindowEvent{state->config.label, std::move(what)});
}

// Compares against the values cached in the watch, so a pure move reports only Moved and a pure
// resize only Resized; returning FALSE lets GTK's own handling go on.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer) {
    GtkWindow* window = GTK_WINDOW(widget);
    WindowWatch* watch = watch_of(window);
    if (watch == nullptr) return FALSE;
    const int scale = gtk_widget_get_scale_factor(widget);
    const PhysicalSize size = inner_size_of(window, scale);
    if (watch->size != size) {
        watch->size = size;
        report(window, WindowEvent::Resized{size});
    }
    const PhysicalPosition position = outer_position_of(window, scale);
    // On Wayland every window is at 0, 0 as far as it knows: no move is reported.
    if (knows_screen_positions(display_server()) && watch->position != position) {
        // The cache is updated only when a move is reported, so on Wayland the cached position
        // keeps its initial value.
        watch->position = position;
        report(window, WindowEvent::Moved{position});
    }
    return FALSE;
}

void on_active_changed(GObject* object, GParamSpec*, gpointer) {
    GtkWindow* window = GTK_WINDOW(object);
    WindowWatch* watch = watch_of(window);
    // Focus is read before the null check; only a real change of focus is reported, so repeated
    // notifications with the same value are dropped.
    const bool focused = gtk_window_is_active(window) != FALSE;
    if (watch == nullptr || watch->focused == focused) return;
    watch->focused = focused;
    report(window, WindowEvent::FocusChanged{focused});
}

void on_scale_changed(GObject* object, GParamSpec*, gpointer) {
    GtkWindow* window = GTK_WINDOW(object);
    WindowWatch* watch = watch_of(window);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    if (watch == nullptr || watch->scale == scale) return;
    watch->scale = scale;
    // The inner size is recomputed at the new scale, so an 800 by 600 logical window going from
    // scale 1 to 2 reports 2.0 with 1600 by 1200.
    report(window, WindowEvent::ScaleChanged{static_cast<double>(scale), inner_size_of(window, scale)});
}

void on_system_theme_changed(GtkSettings*, GParamSpec*, gpointer data) {
    // The window arrives as user data because the handler hangs on the global settings object, not
    // on the window.
    GtkWindow* window = GTK_WINDOW(data);
    WindowWatch* watch = watch_of(window);
    const manifest::Theme theme = theme_of(window);
    if (watch == nullptr || watch->theme == theme) return;
    watch->theme = theme;
    report(window, WindowEvent::ThemeChanged{theme});
}

gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
    WindowWatch* watch = watch_of(GTK_WINDOW(widget));
    // Only the keep-above bit is tracked; the cache feeds always_on_top in window_snapshot, and
    // other state changes are left to other handlers.
    if (watch != nullptr && (event->changed_mask & GDK_WINDOW_STATE_ABOVE) != 0) {
        watch->always_on_top = (event->new_window_state & GDK_WINDOW_STATE_ABOVE) != 0;
    }
    return FALSE;
}

// Seen on the generic event before the delete handler, which may refuse the
// close: the request is reported either way.
gboolean on_event(GtkWidget* widget, GdkEvent* event, gpointer) {
    // Returning FALSE lets the emission go on to the delete-event handlers, among them one that
    // may refuse the close.
    if (event->type == GDK_DELETE) report(GTK_WINDOW(widget), WindowEvent::CloseRequested{});
    return FALSE;
}

void on_window_destroy(GtkWidget* widget, gpointer) { report(GTK_WINDOW(widget), WindowEvent::Destroyed{}); }

// Out of its window by now: the state comes with the signal.
void on_web_view_destroy(GtkWidget*, gpointer data) { static_cast<const WindowState*>(data)->page_changed(); }

// Files dragged from another program over the web view are the shell's: the
// page never sees them (so a drop never navigates it away), and the window
// reports them instead. Drags that start in the page itself (text, links,
// images) stay the web view's. GTK reports a leave just before every drop, so
// a leave is reported only when no drop follows it.

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool is_file_drag(GdkDragContext* context) {
    // A drag that started within this program belongs to the page.
    if (gtk_drag_get_source_widget(context) != nullptr) return false;
    // A file drag must offer a text/uri-list target; drags from other programs without one stay
    // with the web view.
    return g_list_find(gdk_drag_context_list_targets(context), uri_list_atom()) != nullptr;
}

PhysicalPosition position_in_window(GtkWidget* web_view, GtkWindow* window, int x, int y) {
    int wx = x;
    int wy = y;
    // If the translation fails, wx and wy keep the web view's own coordinates, since they start as
    // x and y.
    gtk_widget_translate_coordinates(web_view, GTK_WIDGET(window), x, y, &wx, &wy);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    return {physical(wx, scale), physical(wy, scale)};
}

gboolean on_drag_motion(GtkWidget* web_view, GdkDragContext* context, int x, int y, guint time, gpointer data) {
    auto* drag = static_cast<FileDrag*>(data);
    // Returning FALSE for drags that are not ours lets the web view's handlers see them; once a
    // drag is taken, every later motion is claimed even if the targets change.
    if (!drag->active && !is_file_drag(context)) return FALSE;
    const PhysicalPosition position = position_in_window(web_view, drag->window, x, y);
    if (drag->leave_pending) {
        // Back over the web view before the leave was reported: the same drag goes on.
        g_source_remove(drag->leave_source);
        drag->leave_source = 0;
        drag->leave_pending = false;
    }
    // The first motion only asks for the data; DragMoved is sent only after the paths have arrived
    // and only when the physical position actually changed.
    if (!drag->active) {
        drag->active = true;
        drag->position = position;
        // The paths come with the data; the enter is reported when it arrives.
        gtk_drag_get_data(web_view, context, uri_list_atom(), time);
    } else if (drag->have_paths && position != drag->position) {
        drag->position = position;
        report(drag->window, WindowEvent::DragMoved{position});
    }
    // Answering with a copy action on every claimed motion keeps the source offering the drop.
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

void finish_drop(FileDrag* drag) {
    // The paths are moved into the event before reset clears the drag, so the next drag starts
    // from a clean FileDrag.
    report(drag->window, WindowEvent::DragDropped{std::move(drag->paths), drag->position});
    drag->reset();
}

void on_drag_data_received(GtkWidget* web_view, GdkDragContext* context, int, int, GtkSelectionData* selection, guint,
                           guint time, gpointer data) {
    auto* drag = static_cast<FileDrag*>(data);
    // Data this code did not ask for, or a second delivery for the same drag, is left to the web
    // view.
    if (!drag->active || drag->have_paths) return;
    // Stopping the emission keeps the web view's handler from ever receiving the URIs, which is
    // how the page is kept from seeing or navigating to the files.
    g_signal_stop_emission_by_name(web_view, "drag-data-received");
    drag->have_paths = true;
    // If the data holds no URI list, the enter is still reported, with an empty path list.
    if (gchar** uris = gtk_selection_data_get_uris(selection); uris != nullptr) {
        for (gchar** uri = uris; *uri != nullptr; ++uri) {
            // Only local files have a path; other addresses are left out.
            if (const auto path = adopt<&g_free>(g_filename_from_uri(*uri, nullptr, nullptr))) {
                drag->paths.emplace_back(path.get());
            }
        }
        g_strfreev(uris);
    }
    // The paths are copied here rather than moved, because a later drop reports them again.
    report(drag->window, WindowEvent::DragEntered{drag->paths, drag->position});
    // A drop that came before the data set dropped, so the drop is completed and reported right
    // after the enter.
    if (drag->dropped) {
        gtk_drag_finish(context, TRUE, FALSE, time);
        finish_drop(drag);
    }
}

gboolean report_drag_left(gpointer data) {
    auto* drag = static_cast<FileDrag*>(data);
    // The source is cleared first because returning G_SOURCE_REMOVE ends it; have_paths is read
    // before reset clears it, so DragLeft is sent only for drags whose enter was reported.
    drag->leave_source = 0;
    const bool entered = drag->have_paths;
    drag->reset();
    if (entered) report(drag->window, WindowEvent::DragLeft{});
    return G_SOURCE_REMOVE;
}

void on_drag_leave(GtkWidget* web_view, GdkDragContext*, guint, gpointer data) {
    auto* drag = static_cast<FileDrag*>(data);
    // Leaves of drags this code never took go on to the web view.
    if (!drag->active) return;
    g_signal_stop_emission_by_name(web_view, "drag-leave");
    // The leave is deferred to an idle callback so that a drop arriving right after it can cancel
    // it; only one idle source is ever pending per drag.
    if (!drag->leave_pending) {
        drag->leave_pending = true;
        drag->leave_source = g_idle_add(report_drag_left, drag);
    }
}

gboolean on_drag_drop(GtkWidget* web_view, GdkDragContext* context, int x, int y, guint time, gpointer data) {
    auto* drag = static_cast<FileDrag*>(data);
    if (!drag->active) return FALSE;
    // GTK sends a leave just before the drop, so a pending leave report is cancelled here.
    if (drag->leave_source != 0) g_source_remove(drag->leave_source);
    drag->leave_source = 0;
    drag->leave_pending = false;
    // The drop position replaces the last motion position, so DragDropped carries the exact
    // release point.
    drag->position = position_in_window(web_view, drag->window, x, y);
    if (!drag->have_paths) {
        // Its data is on the way: the drop is reported after the enter.
        drag->dropped = true;
        // Returning TRUE without finishing keeps the drop open until on_drag_data_received
        // completes it.
        return TRUE;
    }
    gtk_drag_finish(context, TRUE, FALSE, time);
    finish_drop(drag);
    return TRUE;
}

void take_file_drags(GtkWindow* window, WindowState& state, WebKitWebView* web_view) {
    // The window's state owns the FileDrag; each handler gets a raw pointer to it, which stays
    // usable as long as that state keeps it.
    state.file_drag = std::make_unique<FileDrag>();
    FileDrag* drag = state.file_drag.get();
    drag->window = window;
    // Before the web view's own handlers, which would hand the files to the page.
    g_signal_connect(web_view, "drag-motion", G_CALLBACK(on_drag_motion), drag);
    g_signal_connect(web_view, "drag-data-received", G_CALLBACK(on_drag_data_received), drag);
    g_signal_connect(web_view, "drag-leave", G_CALLBACK(on_drag_leave), drag);
    g_signal_connect(web_view, "drag-drop", G_CALLBACK(on_drag_drop), drag);
}

}  // namespace

GtkWindow* find_window(GtkApplication* app, std::string_view label) {
    // A linear search returning the first window with that label; unlike windows_in_order, this
    // also finds windows that are not watched.
    if (app == nullptr) return nullptr;
    for (GList* w = gtk_application_get_windows(app); w != nullptr; w = w->next) {
        const WindowState* state = window_state(GTK_WINDOW(w->data));
        if (state != nullptr && state->config.label == label) return GTK_WINDOW(w->data);
    }
    return nullptr;
}

void watch_window(GtkWindow* window, std::function<void(const WindowEvent&)> on_window_event) {
    // The counter grows by one for each watched window and gives windows_in_order its creation
    // order.
    static std::uint64_t next_sequence = 0;
    WindowState* state = window_state(window);
    WebKitWebView* web_view = state != nullptr ? state->web_view.get() : nullptr;
    // Windows without a web view get no watch and so send no events at all.
    if (web_view == nullptr) return;
    WindowWatch& watch = state->watch.emplace();
    watch.sequence = next_sequence++;
    watch.on_event = std::move(on_window_event);
    // Scale, theme and keep-above are seeded from the current values so that the first
    // notification reports only a real change; size and position start from WindowWatch's
    // defaults.
    watch.scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    watch.theme = theme_of(window);
    watch.always_on_top = state->config.always_on_top;

    // Before the window's own handler, which ends the emission; GDK has the
    // new geometry by then.
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active_changed), nullptr);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), nullptr);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), nullptr);
    g_signal_connect(window, "event", G_CALLBACK(on_event), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroy), nullptr);
    // Disconnected when the window goes.
    if (GtkSettings* settings = gtk_settings_get_default(); settings != nullptr) {
        g_signal_connect_object(settings, "notify::gtk-theme-name", G_CALLBACK(on_system_theme_changed), window,
                                G_CONNECT_DEFAULT);
        g_signal_connect_object(settings, "notify::gtk-application-prefer-dark-theme",
                                G_CALLBACK(on_system_theme_changed), window, G_CONNECT_DEFAULT);
    }

    // Commits and deaths of its process are seen by the web view's own
    // handlers (gtk_webview.cpp); its end is seen here.
    g_signal_connect(web_view, "destroy", G_CALLBACK(on_web_view_destroy), state);

    // Without this flag the web view handles every drag itself, including files from other
    // programs.
    if (state->config.drag_drop_enabled) take_file_drags(window, *state, web_view);
}

std::vector<std::string> window_labels(GtkApplication* app) {
    std::vector<std::string> labels;
    // Lists only watched windows, in the order they were watched.
    for (GtkWindow* window : windows_in_order(app)) labels.push_back(window_state(window)->config.label);
    return labels;
}

// Returns nothing for an unknown label; for an unrealized window the inner position equals the
// outer one, the outer size equals the inner one, and no monitor is set.
std::optional<WindowSnapshot> window_snapshot(GtkApplication* app, std::string_view label) {
    GtkWindow* window = find_window(app, label);
    if (window == nullptr) return std::nullopt;
    const manifest::WindowConfig& config = window_state(window)->config;
    const WindowWatch* watch = watch_of(window);
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    const int scale = gtk_widget_get_scale_factor(widget);

    WindowSnapshot snapshot;
    snapshot.label = config.label;
    const char* title = gtk_window_get_title(window);
    snapshot.title = title != nullptr ? title : "";
    snapshot.scale_factor = scale;
    snapshot.inner_size = inner_size_of(window, scale);
    snapshot.outer_position = outer_position_of(window, scale);
    snapshot.inner_position = snapshot.outer_position;
    snapshot.outer_size = snapshot.inner_size;
    // A zero state stands for a window that has no GdkWindow yet, which reads as neither
    // fullscreen nor minimized.
    const GdkWindowState state = gdk_window != nullptr ? gdk_window_get_state(gdk_window) : GdkWindowState{};
    if (gdk_window != nullptr) {
        int x = 0;
        int y = 0;
        // The origin is the content area's top-left on the screen, while the outer position is the
        // frame's top-left.
        gdk_window_get_origin(gdk_window, &x, &y);
        snapshot.inner_position = {physical(x, scale), physical(y, scale)};
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdk_window, &frame);
        // The frame extents include decorations, so the outer size is at least the inner size on a
        // decorated window.
        snapshot.outer_size = {physical_length(frame.width, scale), physical_length(frame.height, scale)};
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk_window), gdk_window)) {
            snapshot.monitor = monitor_info(monitor);
        }
    }

    WindowFlags& flags = snapshot.flags;
    flags.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    flags.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    flags.maximized = gtk_window_is_maximized(window) != FALSE;
    flags.focused = gtk_window_is_active(window) != FALSE;
    flags.decorated = gtk_window_get_decorated(window) != FALSE;
    flags.resizable = gtk_window_get_resizable(window) != FALSE;
    // Maximizable and minimizable come straight from the definition rather than from anything GTK
    // reports.
    flags.maximizable = config.maximizable;
    flags.minimizable = config.minimizable;
    flags.closable = gtk_window_get_deletable(window) != FALSE;
    flags.visible = gtk_widget_get_visible(widget) != FALSE;
    flags.enabled = gtk_widget_get_sensitive(widget) != FALSE;
    // The keep-above cache from on_window_state is used when the window is watched; otherwise the
    // definition's value is used.
    flags.always_on_top = watch != nullptr ? watch->always_on_top : config.always_on_top;

    snapshot.theme = theme_of(window);
    snapshot.activity_name = config.activity_name;
    snapshot.scene_identifier = config.requested_by_scene_identifier;
    return snapshot;
}

std::vector<WebViewSnapshot> webview_snapshots(GtkApplication* app) {
    std::vector<WebViewSnapshot> webviews;
    // Only watched windows with a web view appear, in creation order.
    for (GtkWindow* window : windows_in_order(app)) {
        const WindowState& state = *window_state(window);
        WebKitWebView* web_view = state.web_view.get();
        if (web_view == nullptr) continue;
        const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
        WebViewSnapshot snapshot;
        snapshot.label = state.webview_label;
        snapshot.window_label = state.config.label;
        int x = 0;
        int y = 0;
        // Where the web view sits within the window's content area, after the
        // menu bar or anything else the window holds above it.
        if (gtk_widget_translate_coordinates(GTK_WIDGET(web_view), GTK_WIDGET(window), 0, 0, &x, &y)) {
            snapshot.position = {physical(x, scale), physical(y, scale)};
        }
        snapshot.size = {physical_length(gtk_widget_get_allocated_width(GTK_WIDGET(web_view)), scale),
                         physical_length(gtk_widget_get_allocated_height(GTK_WIDGET(web_view)), scale)};
        webviews.push_back(std::move(snapshot));
    }
    return webviews;
}

std::vector<MonitorInfo> monitor_infos() {
    std::vector<MonitorInfo> monitors;
    GdkDisplay* display = gdk_display_get_default();
    // Without a default display the list is empty; otherwise monitors come in GDK's index order.
    if (display == nullptr) return monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) monitors.push_back(monitor_info(monitor));
    }
    return monitors;
}

std::optional<PhysicalPosition> pointer_position() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return std::nullopt;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    // Nothing is returned when there is no display, seat or pointer.
    if (pointer == nullptr) return std::nullopt;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // The root window carries the screen's scale.
    const int scale = gdk_window_get_scale_factor(gdk_screen_get_root_window(gdk_display_get_default_screen(display)));
    return PhysicalPosition{physical(x, scale), physical(y, scale)};
}

DisplayServer display_server() {
#ifdef GDK_WINDOWING_WAYLAND
    // Wayland is reported only when built with Wayland support and the default display is a
    // Wayland one; with no display at all the answer is x11.
    if (GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) return DisplayServer::wayland;
#endif
    return DisplayServer::x11;
}

// Without Wayland support this does nothing; with it, the id is applied on every map of a Wayland
// window.
void name_window_after_application(GtkWindow* window, const std::string& application_id) {
#ifdef GDK_WINDOWING_WAYLAND
    // After GTK's own handler, which gives the window its toplevel and the first name.
    g_signal_connect_data(
        window, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
            GdkWindow* gdk_window = gtk_widget_get_window(widget);
            if (gdk_window != nullptr && GDK_IS_WAYLAND_WINDOW(gdk_window)) {
                gdk_wayland_window_set_application_id(gdk_window, static_cast<const std::string*>(data)->c_str());
            }
        }),
        new std::string(application_id), [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
        G_CONNECT_AFTER);
#else
    (void)window;
    (void)application_id;
#endif
}

void toggle_maximize(GtkApplication* app, std::string_view label) {
    GtkWindow* window = find_window(app, label);
    if (window == nullptr) return;
    // Unknown labels are ignored; the current maximized state decides which way the toggle goes.
    if (gtk_window_is_maximized(window))
        gtk_window_unmaximize(window);
    else
        gtk_window_maximize(window);
}

void run_page_script(GtkApplication* app, std::string_view webview_label, const std::string& script) {
    // Only watched windows are searched, and the first match in creation order runs the script;
    // any other web view with the same label is skipped.
    for (GtkWindow* window : windows_in_order(app)) {
        const WindowState& state = *window_state(window);
        WebKitWebView* web_view = state.web_view.get();
        if (web_view == nullptr || state.webview_label != webview_label) continue;
        // The page's own world, where its callbacks live; nothing waits for a result.
        webkit_web_view_evaluate_javascript(web_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
        return;
    }
}

}  // namespace shell::gtk
