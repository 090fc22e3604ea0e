#pragma once

// The application's compiled-in configuration and package identity, built
// from the constants of app_constants.hpp at every start.

#include "base/result.hpp"
#include "manifest/packaging_settings.hpp"
#include "manifest/security_settings.hpp"
#include "manifest/semver.hpp"
#include "manifest/window_config.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace manifest {

struct TrayIconConfig {
    std::optional<std::string> id;
    std::string icon_path;
    bool icon_as_template = false;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
    bool operator==(const TrayIconConfig&) const = default;
};

// Where the pages in the content table were taken from at build time.
struct PageDirectory {
    std::string path;
    bool operator==(const PageDirectory&) const = default;
};
struct PageFiles {
    std::vector<std::string> paths;
    bool operator==(const PageFiles&) const = default;
};
struct PageAddress {
    std::string address;
    bool operator==(const PageAddress&) const = default;
};
using PageSource = std::variant<PageDirectory, PageFiles, PageAddress>;

struct AppManifest {
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::string identifier;  // reverse-domain bundle identifier
    std::vector<WindowConfig> windows;
    SecuritySettings security;
    std::optional<TrayIconConfig> tray_icon;
    std::optional<PageSource> page_dir;
    PackagingSettings packaging;
    // Settings handed to each command family by its name; a family without an
    // entry receives none.
    std::map<std::string, nlohmann::json> plugins;
};

struct PackageIdentity {
    std::string name;
    SemVer version;
    // Fixed texts in read-only data, never copied.
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

// Fails only if a compiled-in value is malformed (a version that is not a
// semantic version, an identifier that is not a bundle identifier).
base::Result<AppManifest> build_app_manifest();

// `version_text` is the application's version ("1.0.0"); a text that is not a
// semantic version fails with the parser's reason.
base::Result<PackageIdentity> build_package_identity(std::string_view version_text);

// Letters, digits and hyphens in two or more non-empty parts separated by dots.
bool is_bundle_identifier(std::string_view text);

}  // namespace manifest
