#pragma once

// `plugin:shell|open`: hands a web, mail or telephone address to the system's
// opener. The caller has already passed the access check.

#include "base/result.hpp"
#include "bridge/command_args.hpp"
#include "open_external/open_validator.hpp"
#include "open_external/opener.hpp"

#include <nlohmann/json.hpp>

namespace open_external {

// Arguments: `path` (string, required), `with` (string or null, optional).
// In order: read `path`, read and map `with`, validate the address, open it;
// the first refusal answers and nothing after it runs. Answers JSON null once
// the opener has started (without `with`) or has finished with status 0.
// Blocks: run it on a worker thread.
base::Result<nlohmann::json> run_open_command(const bridge::Payload& args, const OpenValidator& validator,
                                              const Opener& opener);

}  // namespace open_external
