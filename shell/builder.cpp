#include "shell/builder.hpp"

#include "content/serve.hpp"
#include "shell/app_origin.hpp"
#include "shell/families/app_dirs.hpp"
#include "shell/platform.hpp"

#include <cstdlib>
#include <memory>
#include <string>

namespace shell {

namespace {

// What the shell keeps for the life of the process.
struct AppState {
    AppContext context;
    std::unique_ptr<Platform> platform;
};

WindowSpec window_spec(const AppState& state, const manifest::WindowConfig& config) {
    WindowSpec spec{config, state.context.window_icon, {}};
    spec.webview.first_url = first_page_url(config.url.text(), config.url.is_external());
    if (state.context.page_scripts) spec.webview.page_scripts = *state.context.page_scripts;

    const content::ContentTable* table = state.context.content.get();
    spec.webview.serve_app_request = [table, origin = content::window_origin_for(spec.webview.first_url)](
                                         std::string_view url) {
        return content::serve_app_request(*table, url, app_origin(), origin);
    };
    return spec;
}

base::Result<void> create_manifest_windows(AppState& state) {
    for (const manifest::WindowConfig& config : state.context.manifest.windows) {
        if (!config.create) continue;
        if (auto created = state.platform->create_window(window_spec(state, config)); !created) {
            return base::Error{"Failed to setup app: " + created.error()};
        }
    }
    return {};
}

}  // namespace

Builder Builder::with_defaults() { return Builder(); }

base::Result<void> Builder::run(AppContext context) && {
    // Kept until the process ends: the run loop and the windows refer to it.
    auto* state = new AppState{std::move(context), nullptr};
    const std::string& identifier = state->context.manifest.identifier;
    const auto dirs = DirectoryEnvironment::of_this_process();
    state->platform = create_platform(PlatformOptions{
        identifier,
        app_directory(BaseDirectory::data, identifier, dirs).value_or(""),
        app_directory(BaseDirectory::cache, identifier, dirs).value_or(""),
    });

    auto status = state->platform->run([state] { return create_manifest_windows(*state); });
    if (!status) return base::Error{status.error()};
    std::exit(*status);
}

}  // namespace shell
