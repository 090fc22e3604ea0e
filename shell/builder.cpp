#include "shell/builder.hpp"

#include "bridge/access/bridge_key.hpp"
#include "bridge/routing/router.hpp"
#include "content/serve.hpp"
#include "shell/app_origin.hpp"
#include "shell/app_dirs.hpp"
#include "shell/families/builtin_families.hpp"
#include "shell/event_bus.hpp"
#include "shell/families/event_family.hpp"
#include "shell/families/menu_family.hpp"
#include "shell/page_scripts.hpp"
#include "shell/platform.hpp"
#include "shell/resources.hpp"
#include "shell/worker_pool.hpp"

#include <cstdlib>
#include <memory>
#include <string>

namespace shell {

namespace {

constexpr std::size_t k_worker_threads = 4;

// What the shell keeps for the life of the process.
struct AppState {
    explicit AppState(AppContext app) : context(std::move(app)) {}

    AppContext context;
    std::unique_ptr<Platform> platform;
    bridge::ChannelRegistry channels;
    ResourceRegistry resources;
    // Events reach a page by running its callback in the page the web view shows.
    EventBus events{[this](std::string_view webview_label, std::string script) {
        platform->run_page_script(webview_label, std::move(script));
    }};
    WorkerPool workers{k_worker_threads};
    std::unique_ptr<bridge::Router> router;
};

WindowPlan window_plan(AppState& state, const manifest::WindowConfig& config) {
    WindowPlan plan{config, state.context.window_icon, {}, {}};
    WebViewPlan& webview = plan.webview;
    webview.label = config.label;
    webview.first_url = first_page_url(config.url.text(), config.url.is_external());

    PageScripts scripts = compose_page_scripts(
        PageScriptInputs{config, state.context.manifest.security, state.router->key(), webview.label,
                         state.router->family_page_scripts(), state.context.page_scripts});
    webview.isolated_script = std::move(scripts.isolated);
    webview.page_scripts = std::move(scripts.page);

    const content::ContentTable* table = state.context.content.get();
    webview.serve_app_request = [table, origin = content::window_origin_for(webview.first_url)](std::string_view url) {
        return content::serve_app_request(*table, url, app_origin(), origin);
    };
    webview.on_bridge_message = [router = state.router.get(), label = webview.label](
                                    const bridge::BridgeCall& call, const std::function<std::string()>& window_label,
                                    std::function<void(std::string)> answer) {
        router->handle(call, window_label, label, std::move(answer));
    };
    // A page's listeners, objects and channels go with the page.
    webview.on_page_changed = [&state, label = webview.label] {
        state.events.drop_webview(label);
        state.resources.clear(label);
        state.channels.drop_webview(label);
    };
    plan.on_window_event = [events = &state.events](const WindowEvent& event) { publish_window_event(*events, event); };
    return plan;
}

base::Result<void> create_manifest_windows(AppState& state) {
    for (const manifest::WindowConfig& config : state.context.manifest.windows) {
        if (!config.create) continue;
        if (auto created = state.platform->create_window(window_plan(state, config)); !created) {
            return base::Error{"Failed to setup app: " + created.error()};
        }
    }
    return {};
}

}  // namespace

Builder Builder::with_builtin_families() { return Builder(); }

void Builder::add_family(std::unique_ptr<bridge::CommandFamily> family) {
    m_added_families.push_back(std::move(family));
}

void Builder::add_channel_family(MakeChannelFamily make) { m_channel_families.push_back(std::move(make)); }

base::Result<void> Builder::run_to_exit(AppContext context, const MakePlatform& make_platform) && {
    // A failure before the run loop starts frees the state; from then on the
    // run loop and the windows refer to it, so it is kept until the process ends.
    auto owned = std::make_unique<AppState>(std::move(context));
    AppState* state = owned.get();
    const AppContext& app = state->context;

    const auto dirs = DirectoryEnvironment::of_this_process();
    state->platform = make_platform(PlatformOptions{
        app.manifest.identifier,
        app_directory(BaseDirectory::data, app.manifest.identifier, dirs).value_or(""),
        app_directory(BaseDirectory::cache, app.manifest.identifier, dirs).value_or(""),
    });

    // The router takes a page as local on the same scheme and host the content is served on.
    state->router = std::make_unique<bridge::Router>(
        std::move(state->context.capabilities), bridge::generate_bridge_key(),
        bridge::LocalOrigin{std::string(k_app_scheme), std::string(k_app_host)}, state->workers,
        [platform = state->platform.get()](std::function<void()> task) { platform->post_to_main(std::move(task)); });
    const BuiltinSources sources{app.manifest,     app.identity,  state->channels, state->resources,
                                 *state->platform, state->events, *state->platform};
    for (auto& family : make_builtin_families(sources)) {
        state->router->add_family(std::move(family));
    }
    for (auto& family : m_added_families) state->router->add_family(std::move(family));
    for (auto& make : m_channel_families) state->router->add_family(make(state->channels));
    if (auto ready = state->router->initialize_families(app.manifest.plugins); !ready) {
        return base::Error{"error while running the application: " + ready.error()};
    }

    // The builder offers no menu of the application's own, so every window
    // shows the default bar, installed before the run loop starts.
    if (auto menu =
            state->platform->set_menu_bar("", default_menu_bar(default_menu_source(app.manifest, app.identity)));
        !menu) {
        return base::Error{"error while running the application: " + menu.error()};
    }

    auto status =
        ORVANE_TRY(state->platform->run([state = owned.release()] { return create_manifest_windows(*state); }));
    std::exit(status);
}

}  // namespace shell
