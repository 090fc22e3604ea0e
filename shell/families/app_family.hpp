#pragma once

// The application family: what the application is and how it runs.

#include "manifest/app_manifest.hpp"
#include "shell/families/table_family.hpp"

#include <memory>

namespace shell {

// The shell's own version, reported by framework_version.
inline constexpr std::string_view k_shell_version = "1.0.0";

bridge::Json app_name(const manifest::PackageIdentity& identity);
bridge::Json app_version(const manifest::PackageIdentity& identity);
bridge::Json app_identifier(const manifest::AppManifest& manifest);

std::unique_ptr<bridge::CommandFamily> make_app_family(const manifest::AppManifest& manifest,
                                                      const manifest::PackageIdentity& identity);

}  // namespace shell
