/*
 * Runs the "open" command: reads "path" and an optional "with", maps "with" to a launch program,
 * validates the path, then opens it with that program or detached. Success answers JSON null.
 */
#include "bridge/shell_open/open_command.hpp"

#include "bridge/shell_open/launch_program.hpp"

#include <optional>
#include <string_view>

namespace bridge::shell_open {

base::Result<nlohmann::json> run_open_command(const bridge::Payload& args, const OpenValidator& validator,
                                              const Opener& opener) {
    const bridge::CommandArgs reader("open", args);

    auto path = ORVANE_TRY(reader.string("path"));

    auto with = ORVANE_TRY(reader.optional_string("with"));
    std::optional<std::string_view> application;
    if (with.has_value()) {
        // The name is mapped before the path is validated, so an unmappable name fails the call
        // first.
        auto mapped = ORVANE_TRY(launch_program_for(*with));
        application = mapped;
    }

    ORVANE_TRY(validator.validate(path));

    ORVANE_TRY(application ? opener.open_with(path, *application) : opener.open_detached(path));
    return nlohmann::json(nullptr);
}

}  // namespace bridge::shell_open
