#pragma once

// The web-view family: which web views there are, and where each sits in its
// window. A command acts on the calling page's web view, or on the web view
// named by an optional `label` argument.

#include "bridge/command_family.hpp"
#include "shell/window_system.hpp"

#include <memory>
#include <string_view>

namespace shell {

// This shell carries no developer tools; the toggle says so.
inline constexpr std::string_view k_no_devtools = "developer tools are not available in this program";

std::unique_ptr<bridge::CommandFamily> make_webview_family(WindowSystem& windows);

}  // namespace shell
