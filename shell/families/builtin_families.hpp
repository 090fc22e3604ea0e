#pragma once

// The shell's built-in command families, in the order they are registered.

#include "bridge/access/channel_registry.hpp"
#include "bridge/command_family.hpp"
#include "manifest/app_manifest.hpp"
#include "shell/event_bus.hpp"
#include "shell/menu_system.hpp"
#include "shell/resources.hpp"
#include "shell/window_system.hpp"

#include <memory>
#include <vector>

namespace shell {

struct BuiltinSources {
    const manifest::AppManifest& manifest;
    const manifest::PackageIdentity& identity;
    bridge::ChannelRegistry& channels;
    ResourceRegistry& resources;  // objects pages make, per web view
    WindowSystem& windows;        // the backend's windows, web views and monitors
    EventBus& events;             // events between pages and the native side
    MenuSystem& menus;            // the backend's menu bars and pop-up menus
};

std::vector<std::unique_ptr<bridge::CommandFamily>> make_builtin_families(const BuiltinSources& sources);

}  // namespace shell
