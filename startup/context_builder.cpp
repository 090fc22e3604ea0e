/*
 * Builds the application context in order: manifest, content table, package identity, then
 * capability set. The first step that fails returns its error, with a prefix naming that step.
 */
#include "startup/context_builder.hpp"

#include "bridge/access/resolve_capability_set.hpp"
#include "icons/window_icon.hpp"

#include <memory>

namespace orvane_desktop_lib {

base::Result<shell::AppContext> build_context(const StartupInputs& inputs) {
    auto manifest = ORVANE_TRY(manifest::build_app_manifest().with_prefix("building the manifest failed: "));
    // The optional hook may change the manifest before it is stored.
    if (inputs.adjust_manifest) inputs.adjust_manifest(manifest);

    auto content = std::make_unique<const content::ContentTable>(*inputs.content);

    auto identity = ORVANE_TRY(
        manifest::build_package_identity(inputs.version_text).with_prefix("building the package identity failed: "));
    auto capabilities =
        ORVANE_TRY(bridge::resolve_capability_set().with_prefix("resolving the capability set failed: "));

    // The icon is made from compiled-in RGBA pixels; the two empty optionals leave those fields
    // unset.
    return shell::AppContext{
        std::move(manifest),
        std::move(content),
        std::move(identity),
        std::move(capabilities),
        std::nullopt,
        shell::Image{icons::window_icon_rgba(), icons::k_window_icon_width, icons::k_window_icon_height},
        std::nullopt,
    };
}

}  // namespace orvane_desktop_lib
