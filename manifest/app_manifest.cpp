/*
 * Builds the compiled-in application manifest and the package identity from the constants of
 * app_constants.hpp. build_app_manifest checks the version text and the bundle identifier before
 * it copies any value, so a malformed constant comes back as an error and no manifest is produced.
 * build_package_identity parses whatever version text its caller passes in, not k_version_text.
 */
#include "manifest/app_manifest.hpp"

#include "manifest/app_constants.hpp"

#include <algorithm>

namespace manifest {

// Splits at each dot in turn: "com.qelt" gives two valid parts and passes, "com" gives one part
// and fails, and "com..x" or "com." yields an empty part and fails.
bool is_bundle_identifier(std::string_view text) {
    std::size_t parts = 0;
    for (;;) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        const bool valid = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        });
        if (!valid) return false;
        ++parts;
        if (dot == std::string_view::npos) return parts >= 2;
        text.remove_prefix(dot + 1);
    }
}

base::Result<AppManifest> build_app_manifest() {
    AppManifest manifest;

    // The parsed version is dropped here; only a failure matters, and it is returned with the
    // parser's reason as its text.
    if (auto version = parse_semver(k_version_text); !version) return base::Error{version.error()};
    if (!is_bundle_identifier(k_bundle_identifier))
        return base::Error{"\"" + std::string(k_bundle_identifier) + "\" is not a bundle identifier"};
    manifest.product_name = std::string(k_product_name);
    manifest.version = std::string(k_version_text);
    manifest.identifier = std::string(k_bundle_identifier);

    // Exactly one window, the main window, is added.
    manifest.windows.push_back(main_window_config());
    manifest.page_dir = PageDirectory{std::string(k_page_dir)};
    manifest.packaging.icons.assign(k_icon_files.begin(), k_icon_files.end());
    // Installer sections, copyright and publisher keep their defaults; the
    // security settings stay all off and `plugins` stays empty.
    return manifest;
}

base::Result<PackageIdentity> build_package_identity(std::string_view version_text) {
    auto version = parse_semver(version_text);
    if (!version) return base::Error{version.error()};
    return PackageIdentity{
        .name = std::string(k_product_name),
        .version = std::move(*version),
        .authors = k_authors,
        .description = k_description,
        .package_name = k_package_name,
    };
}

}  // namespace manifest
