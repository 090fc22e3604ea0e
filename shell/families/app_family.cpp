#include "shell/families/app_family.hpp"

namespace shell {

bridge::Json app_name(const manifest::PackageIdentity& identity) { return identity.name; }

bridge::Json app_version(const manifest::PackageIdentity& identity) { return identity.version.to_string(); }

bridge::Json app_identifier(const manifest::AppManifest& manifest) { return manifest.identifier; }

std::unique_ptr<bridge::CommandFamily> make_app_family(const manifest::AppManifest& manifest,
                                                      const manifest::PackageIdentity& identity) {
    TableFamily::Commands commands;
    commands["name"] = answer_with([&identity](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return app_name(identity);
    });
    commands["version"] = answer_with([&identity](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return app_version(identity);
    });
    commands["identifier"] = answer_with([&manifest](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return app_identifier(manifest);
    });
    commands["framework_version"] = answer_with([](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return bridge::Json(std::string(k_shell_version));
    });
    commands["supports_multiple_windows"] = answer_with([](const bridge::Invocation&) -> base::Result<bridge::Json> {
        return bridge::Json(true);
    });
    return std::make_unique<TableFamily>("app", std::vector<std::string_view>{}, std::move(commands));
}

}  // namespace shell
