#pragma once

// What a backend provides: the run loop, windows with their web view, and the
// app scheme. Decisions live in the platform-neutral shell; a backend only
// performs them.

#include "base/result.hpp"
#include "content/serve.hpp"
#include "manifest/window_config.hpp"
#include "bridge/routing/bridge_message.hpp"
#include "shell/app_context.hpp"
#include "shell/menu_system.hpp"
#include "shell/window_system.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Answers one request on the app scheme for the web view it was made for.
using AppRequestHandler = std::function<content::HttpResponse(std::string_view url)>;

// Takes one page-bridge call from the main frame of a web view. The window
// label is read when the call is checked; `answer` sends the text that
// settles the call to the page (main thread only).
using BridgeMessageHandler =
    std::function<void(const bridge::BridgeCall& call, const std::function<std::string()>& window_label,
                       std::function<void(std::string)> answer)>;

struct WebViewPlan {
    std::string label;
    std::string first_url;
    // Run in the bridge's own script world of the main frame, before any page script.
    std::string isolated_script;
    // Added to the main frame of every page, before the page's own scripts, in order.
    std::vector<std::string> page_scripts;
    AppRequestHandler serve_app_request;
    BridgeMessageHandler on_bridge_message;
    // The page it showed is gone: another page committed, or the web view went away.
    std::function<void()> on_page_changed;
};

struct WindowPlan {
    manifest::WindowConfig config;
    std::optional<Image> icon;
    WebViewPlan webview;
    std::function<void(const WindowEvent&)> on_window_event;
};

struct PlatformOptions {
    std::string application_id;  // reverse-domain identifier; one running instance per id
    std::string data_directory;  // where the web view keeps its browsing data
    std::string cache_directory;
};

class Platform : public WindowSystem, public MenuSystem {
public:
    ~Platform() override = default;

    // Runs the loop on the main thread until the exit request and answers the
    // exit status. `launched` runs once, when launching has finished; if it
    // fails, the loop stops and run answers that failure.
    virtual base::Result<int> run(std::function<base::Result<void>()> launched) = 0;

    virtual base::Result<void> create_window(WindowPlan plan) = 0;

    // Runs `task` on the main thread, later; callable from any thread.
    virtual void post_to_main(std::function<void()> task) = 0;
};

// Makes the platform the shell runs on: the backend's create_platform
// (shell/backend.hpp) in the app, a platform held in data in tests.
using MakePlatform = std::function<std::unique_ptr<Platform>(PlatformOptions options)>;

}  // namespace shell
