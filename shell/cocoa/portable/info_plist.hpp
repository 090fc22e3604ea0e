#pragma once

// The application bundle's Info.plist, filled in from the compiled-in
// manifest. The bundle's copy is written from the same constants when the
// build is configured (cmake/OrvaneInfoPlist.cmake); macos.info_plist checks
// that the two are the same file, so that the bundle and the running
// application name the same product, identifier and version.

#include "base/result.hpp"
#include "manifest/app_manifest.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace shell::cocoa {

struct BundleValues {
    std::string name;
    std::string identifier;
    std::string version;  // both the short version and the build version
    std::string executable;
    std::string icon_file;  // the file name of the manifest's .icns icon
    std::string minimum_system_version;
    std::optional<std::string> copyright;
};

// Refused when the manifest has no product name, no version or no .icns icon.
base::Result<BundleValues> bundle_values(const manifest::AppManifest& manifest, std::string executable);

// Replaces each placeholder of the template with its value, escaped for XML:
// @BUNDLE_NAME@, @BUNDLE_IDENTIFIER@, @BUNDLE_VERSION@, @BUNDLE_EXECUTABLE@,
// @BUNDLE_ICON_FILE@, @MINIMUM_SYSTEM_VERSION@, and @COPYRIGHT_ENTRY@, which
// becomes the whole NSHumanReadableCopyright entry, or nothing without a
// copyright. Any other @NAME@ is refused, so that a misspelt placeholder
// cannot reach a bundle.
base::Result<std::string> fill_info_plist(std::string_view template_text, const BundleValues& values);

}  // namespace shell::cocoa
