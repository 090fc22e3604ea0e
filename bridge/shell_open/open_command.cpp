#include "bridge/shell_open/open_command.hpp"

#include "bridge/shell_open/launch_program.hpp"

#include <optional>
#include <string_view>

namespace bridge::shell_open {

base::Result<nlohmann::json> run_open_command(const bridge::Payload& args, const OpenValidator& validator,
                                              const Opener& opener) {
    const bridge::CommandArgs reader("open", args);

    auto path = reader.string("path");
    if (!path) return base::Error{path.error()};

    auto with = reader.optional_string("with");
    if (!with) return base::Error{with.error()};
    std::optional<std::string_view> application;
    if (with->has_value()) {
        auto mapped = launch_program_for(**with);
        if (!mapped) return base::Error{mapped.error()};
        application = *mapped;
    }

    auto valid = validator.validate(*path);
    if (!valid) return base::Error{valid.error()};

    auto opened = application ? opener.open_with(*path, *application) : opener.open_detached(*path);
    if (!opened) return base::Error{opened.error()};
    return nlohmann::json(nullptr);
}

}  // namespace bridge::shell_open
