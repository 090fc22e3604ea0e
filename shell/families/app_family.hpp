#pragma once

// The application family: what the application is and how it runs.

#include "manifest/app_manifest.hpp"
#include "shell/event_bus.hpp"
#include "shell/families/table_family.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace shell {

// The shell's own version, reported by framework_version.
inline constexpr std::string_view k_shell_version = "1.0.0";

bridge::Json app_name(const manifest::PackageIdentity& identity);
bridge::Json app_version(const manifest::PackageIdentity& identity);
bridge::Json app_identifier(const manifest::AppManifest& manifest);

// The application's events that register_listener takes; the shell emits
// them to every listener.
inline constexpr std::array<std::string_view, 1> k_app_events = {"app:window-destroyed"};

// `bundle_type` is how the program was packaged: nothing for a plain build.
std::unique_ptr<bridge::CommandFamily> make_app_family(const manifest::AppManifest& manifest,
                                                       const manifest::PackageIdentity& identity, EventBus& events,
                                                       std::optional<std::string> bundle_type);

}  // namespace shell
