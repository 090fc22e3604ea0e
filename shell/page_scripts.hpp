#pragma once

// The scripts the shell adds to the main frame of every page a web view
// loads, before the page's own scripts, in their fixed order.

#include "manifest/security_settings.hpp"
#include "manifest/window_config.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct PageScripts {
    // Runs in the bridge's own script world, which page scripts cannot reach.
    std::string isolated;
    // Run in the page's world, in this order.
    std::vector<std::string> page;
};

struct PageScriptInputs {
    const manifest::WindowConfig& window;
    const manifest::SecuritySettings& security;
    std::string_view bridge_key;
    std::string_view webview_label;
    std::vector<std::string_view> family_scripts;
    const std::optional<std::vector<std::string_view>>& app_scripts;
};

PageScripts compose_page_scripts(const PageScriptInputs& inputs);

}  // namespace shell
