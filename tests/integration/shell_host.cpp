// A host for the real shell with test content: the same builder, backend,
// capability set and families as the app, with windows and pages chosen by
// the test.
//
//   shell_host [--window LABEL=URL]... [--window-json DEFINITION]... [--grant-window LABEL]...
//              [--plugins JSON] [--opener PATH] [--channel-probe]
//
// URL is a content address: a path of the test pages ("index.html") or an
// absolute address. Without --window, one window `main` shows index.html.
// --window-json DEFINITION adds a window from a whole window definition in
// JSON (absent keys take the defaults, so give at least label and url).
// --grant-window LABEL extends every grant to the window LABEL as well, for
// tests whose pages in a second window must call commands; the app's own
// capability set grants window `main` alone.
// The shell family is added as the app adds it, with the platform's opener;
// --opener PATH makes it start the program PATH instead (absolute), which is
// handed the address alone, or `address -a APPLICATION` for a named one.
// --slow-close MS makes closing any window stall the main loop for MS
// milliseconds, after printing "closing slowly" to standard output: a
// program caught in the middle of quitting.
// A test-only family `fault`, granted like plugin:app|name, throws from its
// commands: `throw` a plain error, `no_memory` an allocation failure.
// --channel-probe adds plugin:channel_probe|open, granted to local pages in
// every window: it makes a channel for the calling page, queues the caller's
// web-view label on it and answers the channel's id.

#include "bridge/access/resolve_capability_set.hpp"
#include "shell/families/shell_family.hpp"
#include "host_pages.hpp"
#include "icons/window_icon.hpp"
#include "manifest/app_manifest.hpp"
#include "shell/backend.hpp"
#include "shell/builder.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "shell_host: %s\nusage: shell_host [--window LABEL=URL]... [--window-json DEFINITION]... "
                 "[--grant-window LABEL]... "
                 "[--plugins JSON] [--opener PATH] [--slow-close MS] [--channel-probe]\n",
                 why);
    std::exit(2);
}

// Runs at the start of every window's delete-event, before any handler.
gboolean stall_close(GSignalInvocationHint*, guint, const GValue*, gpointer data) {
    std::fputs("closing slowly\n", stdout);
    std::fflush(stdout);
    g_usleep(static_cast<gulong>(GPOINTER_TO_UINT(data)) * 1000);
    return TRUE;
}

class FaultFamily final : public bridge::CommandFamily {
public:
    std::string_view name() const override { return "fault"; }
    bool handles(std::string_view command) const override { return command == "throw" || command == "no_memory"; }
    void invoke(const bridge::Invocation& call, bridge::Reply) override {
        if (call.command == "no_memory") throw std::bad_alloc();
        throw std::runtime_error("a fault of the test host");
    }
};

// A family that hands data to its page through a channel, as a plugin would.
class ChannelProbe final : public bridge::CommandFamily {
public:
    explicit ChannelProbe(bridge::ChannelRegistry& channels) : m_channels(channels) {}
    std::string_view name() const override { return "channel_probe"; }
    bool handles(std::string_view command) const override { return command == "open"; }
    void invoke(const bridge::Invocation& call, bridge::Reply reply) override {
        const std::uint64_t id = m_channels.create(call.caller.webview_label);
        if (auto pushed = m_channels.push(id, nlohmann::json(call.caller.webview_label)); !pushed) {
            return reply.reject(pushed.error());
        }
        reply.resolve(id);
    }

private:
    bridge::ChannelRegistry& m_channels;
};

}  // namespace

int main(int argc, char** argv) {
    auto manifest = manifest::build_app_manifest();
    auto identity = manifest::build_package_identity("1.0.0");
    auto capabilities = bridge::resolve_capability_set();
    if (!manifest || !identity || !capabilities) usage("the compiled-in data did not build");

    // A distinct identifier per run: a test's host never reaches another's.
    manifest->identifier = "com.qelt.orvane.shellhost.p" + std::to_string(getpid());
    std::vector<manifest::WindowConfig> windows;
    std::optional<std::string> opener;
    bool channel_probe = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--window" && i + 1 < argc) {
            const std::string_view window_arg = argv[++i];
            const auto eq = window_arg.find('=');
            if (eq == std::string_view::npos) usage("--window takes LABEL=URL");
            auto url = manifest::ContentAddress::from_text(window_arg.substr(eq + 1));
            if (!url) usage(url.error().c_str());
            manifest::WindowConfig window = manifest::main_window_config();
            window.label = std::string(window_arg.substr(0, eq));
            window.title = "shell host " + window.label;
            window.url = *url;
            windows.push_back(std::move(window));
        } else if (arg == "--window-json" && i + 1 < argc) {
            auto window = manifest::parse_window_config(argv[++i]);
            if (!window) usage(window.error().c_str());
            windows.push_back(std::move(*window));
        } else if (arg == "--grant-window" && i + 1 < argc) {
            const std::string label = argv[++i];
            for (auto& [identifier, grants] : capabilities->allowed) {
                for (auto& grant : grants) grant.window_patterns.push_back(label);
            }
        } else if (arg == "--plugins" && i + 1 < argc) {
            auto plugins = nlohmann::json::parse(argv[++i], nullptr, false);
            if (!plugins.is_object()) usage("--plugins takes a JSON object");
            for (auto& [name, value] : plugins.items()) manifest->plugins[name] = value;
        } else if (arg == "--opener" && i + 1 < argc) {
            opener = argv[++i];
            if (!opener->starts_with('/')) usage("--opener takes an absolute path");
        } else if (arg == "--slow-close" && i + 1 < argc) {
            const unsigned long stall_ms = std::strtoul(argv[++i], nullptr, 10);
            g_type_class_ref(GTK_TYPE_WIDGET);
            g_signal_add_emission_hook(g_signal_lookup("delete-event", GTK_TYPE_WIDGET), 0, stall_close,
                                       GUINT_TO_POINTER(static_cast<guint>(stall_ms)), nullptr);
        } else if (arg == "--channel-probe") {
            channel_probe = true;
            capabilities->allowed["plugin:channel_probe|open"] = {
                bridge::CommandGrant{bridge::GrantContext::local(), {"*"}, {}, std::nullopt}};
        } else {
            usage("unknown argument");
        }
    }
    if (!windows.empty()) manifest->windows = std::move(windows);
    for (const char* command : {"plugin:fault|throw", "plugin:fault|no_memory"}) {
        capabilities->allowed[command] = capabilities->allowed.at("plugin:app|name");
    }

    shell::AppContext context{
        std::move(*manifest),
        std::make_unique<const content::ContentTable>(host_pages::pages),
        std::move(*identity),
        std::move(*capabilities),
        std::nullopt,
        shell::Image{icons::window_icon_rgba(), icons::k_window_icon_width, icons::k_window_icon_height},
        std::nullopt,
    };
    auto builder = shell::Builder::with_builtin_families();
    builder.add_family(std::make_unique<shell::ShellFamily>(opener ? open_external::Opener(*opener)
                                                                   : open_external::Opener::for_this_platform()));
    builder.add_family(std::make_unique<FaultFamily>());
    if (channel_probe) {
        builder.add_channel_family(
            [](bridge::ChannelRegistry& channels) { return std::make_unique<ChannelProbe>(channels); });
    }
    if (auto ran = std::move(builder).run_to_exit(std::move(context), shell::create_platform); !ran) {
        std::fprintf(stderr, "%s\n", ran.error().c_str());
        return 101;
    }
    return 0;
}
