// The GTK run loop: one GtkApplication per process, unique per identifier, so
// that a second launch reaches the running instance instead of opening a
// second window.

#include "shell/backend.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/gtk_backend.hpp"
#include "shell/gtk/gtk_menu.hpp"
#include "shell/gtk/gtk_signals.hpp"
#include "shell/gtk/gtk_window_system.hpp"

#include <string>

namespace shell::gtk {

namespace {

class GtkPlatform final : public Platform {
public:
    explicit GtkPlatform(PlatformOptions options) : m_options(std::move(options)) {}

    base::Result<int> run(std::function<base::Result<void>()> launched) override {
        // The window's class (WM_CLASS) is the identifier, as the desktop entry
        // of that name says, so that desktops group it under the entry's icon.
        // GTK's start-up sets the class from the program name, so it is set after.
        g_set_prgname(m_options.application_id.c_str());
        if (!gtk_init_check(nullptr, nullptr)) {
            return base::Error{"error while running the application: cannot open a display"};
        }
        gdk_set_program_class(m_options.application_id.c_str());
        if (!g_application_id_is_valid(m_options.application_id.c_str())) {
            return base::Error{"error while running the application: invalid application identifier " +
                               m_options.application_id};
        }
        m_launched = std::move(launched);
        m_app = adopt(gtk_application_new(m_options.application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
        g_signal_connect(m_app.get(), "activate", G_CALLBACK(on_activate), this);
        quit_on_termination_signals(m_app.get());

        // The application reads no arguments of its own: none are passed on.
        const int status = g_application_run(G_APPLICATION(m_app.get()), 0, nullptr);
        if (m_launch_error) return *m_launch_error;
        return status;
    }

    base::Result<void> create_window(WindowPlan plan) override {
        GtkWindow* parent = nullptr;
        if (plan.config.parent) {
            parent = find_window(*plan.config.parent);
            if (parent == nullptr) {
                return base::Error{"window " + plan.config.label + " names the parent window " + *plan.config.parent +
                                   ", which does not exist"};
            }
        }
        const std::string first_url = plan.webview.first_url;
        auto state = std::make_unique<WindowState>(plan.config);
        auto web_view = ORVANE_TRY(create_web_view(shared_web_context(m_options), *state, std::move(plan.webview)));

        // The menu bar sits above the web view; together they fill the window.
        GtkWidget* content = create_window_content(*state, web_view);
        auto window = create_gtk_window(std::move(state), plan.icon, parent, content);
        if (!window) {
            gtk_widget_destroy(content);
            return base::Error{window.error()};
        }
        gtk_application_add_window(m_app.get(), *window);
        m_menus.attach(*window);
        watch_window(*window, std::move(plan.on_window_event));
        name_window_after_application(*window, m_options.application_id);
        webkit_web_view_load_uri(web_view, first_url.c_str());
        if (plan.config.visible) gtk_widget_show_all(GTK_WIDGET(*window));
        return {};
    }

    std::vector<std::string> window_labels() const override { return gtk::window_labels(m_app.get()); }
    std::optional<WindowSnapshot> window(std::string_view label) const override {
        return window_snapshot(m_app.get(), label);
    }
    std::vector<WebViewSnapshot> webviews() const override { return webview_snapshots(m_app.get()); }
    std::vector<MonitorInfo> monitors() const override { return monitor_infos(); }
    std::optional<PhysicalPosition> cursor_position() const override { return pointer_position(); }
    DisplayServer display_server() const override { return gtk::display_server(); }
    void toggle_maximize(std::string_view label) override { gtk::toggle_maximize(m_app.get(), label); }
    void run_page_script(std::string_view webview_label, std::string script) override {
        gtk::run_page_script(m_app.get(), webview_label, script);
    }

    base::Result<void> set_menu_bar(std::string_view window_label, menu::MenuBar bar) override {
        if (window_label.empty()) {
            m_menus.set_app_bar(std::move(bar), m_app.get());
            return {};
        }
        GtkWindow* window = m_app ? find_window(window_label) : nullptr;
        if (window == nullptr) return base::Error{"window " + std::string(window_label) + " not found"};
        m_menus.set_window_bar(window, std::move(bar));
        return {};
    }
    base::Result<void> popup_menu(std::string_view window_label, menu::Submenu menu,
                                  std::optional<MenuPoint> at) override {
        GtkWindow* window = m_app ? find_window(window_label) : nullptr;
        if (window == nullptr) return base::Error{"window " + std::string(window_label) + " not found"};
        return gtk::popup_menu(window, menu, at);
    }
    // Linux has no windows or help menu that the system keeps.
    bool set_system_menu(SystemMenu, menu::Submenu) override { return false; }

    void post_to_main(std::function<void()> task) override {
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

private:
    GtkWindow* find_window(std::string_view label) const { return gtk::find_window(m_app.get(), label); }

    static void on_activate(GApplication*, gpointer data) {
        auto* self = static_cast<GtkPlatform*>(data);
        if (self->m_has_launched) {
            // The application launched again: nothing is created, and the
            // window used last comes forward, restored if minimised. Windows
            // the app keeps hidden stay hidden.
            for (GList* w = gtk_application_get_windows(self->m_app.get()); w != nullptr; w = w->next) {
                if (!gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
                gtk_window_deiconify(GTK_WINDOW(w->data));
                gtk_window_present(GTK_WINDOW(w->data));
                break;
            }
            return;
        }
        self->m_has_launched = true;
        if (auto launched = self->m_launched(); !launched) {
            self->m_launch_error = base::Error{launched.error()};
            for (GList* w = gtk_application_get_windows(self->m_app.get()); w != nullptr;) {
                GList* next = w->next;
                gtk_widget_destroy(GTK_WIDGET(w->data));
                w = next;
            }
            g_application_quit(G_APPLICATION(self->m_app.get()));
        }
    }

    PlatformOptions m_options;
    std::function<base::Result<void>()> m_launched;
    bool m_has_launched = false;
    std::optional<base::Error> m_launch_error;
    MenuBars m_menus;
    // Last, so that it goes first, before anything its handlers read.
    Owned<GtkApplication> m_app;
};

}  // namespace

}  // namespace shell::gtk

namespace shell {

std::unique_ptr<Platform> create_platform(PlatformOptions options) {
    return std::make_unique<gtk::GtkPlatform>(std::move(options));
}

}  // namespace shell
