/*
 * Runs the shell open command. It reads the arguments, maps `with` to an application, validates
 * the address, then calls the opener. Each step returns early through ORVANE_TRY on refusal.
 */
#include "open_external/open_command.hpp"

#include "open_external/launch_program.hpp"

#include <optional>
#include <string_view>

namespace open_external {

base::Result<nlohmann::json> run_open_command(const bridge::Payload& args, const OpenValidator& validator,
                                              const Opener& opener) {
    const bridge::CommandArgs reader("open", args);

    auto path = ORVANE_TRY(reader.string("path"));

    auto with = ORVANE_TRY(reader.optional_string("with"));
    std::optional<std::string_view> application;
    // An unknown program name refuses here, before the address is validated.
    if (with.has_value()) application = ORVANE_TRY(launch_program_for(*with));

    ORVANE_TRY(validator.validate(path));

    ORVANE_TRY(application ? opener.open_with(path, *application) : opener.open_detached(path));
    return nlohmann::json(nullptr);
}

}  // namespace open_external
