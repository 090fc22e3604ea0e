/*
 * Serves the "path" command family as a table of handlers. One group of commands looks up a
 * directory by number or name in k_directory_kinds, finds its base through the platform directory
 * helpers (adding the identifier for per-application kinds) and resolves a relative path beneath
 * it. The other commands forward their arguments to the posix_path helpers. The sources are
 * read-only and shared by every handler that needs them, and the working directory is asked for
 * again on each `resolve`.
 */
#include "shell/families/path_family.hpp"

#include "shell/posix_path.hpp"
#include "shell/families/table_family.hpp"
#include "shell_scripts.hpp"

#include <filesystem>
#include <system_error>

namespace shell {

namespace {

using bridge::CommandArgs;
using bridge::Json;

// Builds the list used in error messages, in table order: "audio, cache, config, ...".
std::string kind_names() {
    std::string names;
    for (const DirectoryKind& kind : k_directory_kinds) {
        if (!names.empty()) names += ", ";
        names += kind.name;
    }
    return names;
}

// An integer is matched against the kinds' numbers and a string against their names. Any other
// JSON type is refused. For example, 14 gives app_data, "temp" gives temp, 0 or -1 is refused as
// an unknown number, and 3.0 is refused as a type mismatch.
base::Result<const DirectoryKind*> read_kind(const CommandArgs& args) {
    auto value = ORVANE_TRY(args.value("directory"));
    auto refuse = [&](const std::string& reason) {
        return base::Error{bridge::invalid_args("directory", args.command(), reason)};
    };
    if (value.is_number_integer()) {
        // Non-negative numbers may be held as signed or unsigned JSON integers.
        const bool negative = !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
        for (const DirectoryKind& kind : k_directory_kinds) {
            // A negative value never matches, because reading it as unsigned would wrap it to a
            // huge number that could not equal any kind's number.
            if (!negative && value.get<std::uint64_t>() == kind.number) return &kind;
        }
        // The table's size works as the upper bound because the numbers run from 1 to 23 with no
        // gaps.
        return refuse("unknown directory number " + value.dump() + ", expected 1 to " +
                      std::to_string(k_directory_kinds.size()));
    }
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        for (const DirectoryKind& kind : k_directory_kinds) {
            if (kind.name == name) return &kind;
        }
        return refuse("unknown directory `" + name + "`, expected one of " + kind_names());
    }
    return refuse(bridge::type_mismatch_reason(value, "a directory name or number"));
}

// An empty sequence gives an empty vector. The first element that is not a string fails the whole
// argument, and its type is named in the message.
base::Result<std::vector<std::string>> read_strings(const CommandArgs& args, std::string_view key) {
    auto value = ORVANE_TRY(args.value(key));
    if (!value.is_array()) {
        return base::Error{
            bridge::invalid_args(key, args.command(), bridge::type_mismatch_reason(value, "a sequence"))};
    }
    std::vector<std::string> strings;
    for (const Json& item : value) {
        if (!item.is_string()) {
            return base::Error{
                bridge::invalid_args(key, args.command(), bridge::type_mismatch_reason(item, "a string"))};
        }
        strings.push_back(item.get<std::string>());
    }
    return strings;
}

// A command of one string argument `path` whose answer is a function of it.
template <typename Compute>
TableFamily::Handler on_path(Compute compute) {
    // The result is wrapped as JSON, so compute may return text or a bool, as is_absolute does.
    return answer_with([compute = std::move(compute)](const bridge::Invocation& call) -> base::Result<Json> {
        auto path = ORVANE_TRY(CommandArgs(call.command, call.payload).string("path"));
        return Json(compute(path));
    });
}

// Passed as PathSources::current_directory and called again on each `resolve`, so a later change
// of the working directory is followed.
std::string working_directory() {
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    // A working directory that was removed leaves the root to start from.
    return error ? std::string("/") : cwd.string();
}

}  // namespace

// An absolute path is refused before any directory lookup. Per-application kinds use the system's
// base together with the bundle identifier. A failed lookup keeps the helper's reason behind the
// kind's name. The joined path is then resolved with "/" as the starting point.
base::Result<std::string> resolve_directory(const DirectoryKind& kind, std::string_view path,
                                            const PathSources& sources) {
    if (posix_path::is_absolute(path)) {
        return base::Error{"the path under the `" + std::string(kind.name) +
                           "` directory must be relative: " + std::string(path)};
    }
    auto base = kind.per_app ? locate_app_directory(kind.base, sources.identifier, sources.directories)
                             : locate_system_directory(kind.base, sources.directories);
    if (!base) return base::Error{"cannot resolve the `" + std::string(kind.name) + "` directory: " + base.error()};
    return posix_path::resolve({*base, std::string(path)}, "/");
}

std::unique_ptr<bridge::CommandFamily> make_path_family(PathSources sources) {
    // Sources are held once, read-only, behind a shared pointer, and each handler that needs them
    // holds a copy of that pointer, so they live as long as the handlers.
    auto shared = std::make_shared<const PathSources>(std::move(sources));
    TableFamily::Commands commands;
    commands["resolve_directory"] = answer_with([shared](const bridge::Invocation& call) -> base::Result<Json> {
        CommandArgs args(call.command, call.payload);
        auto kind = ORVANE_TRY(read_kind(args));
        auto path = ORVANE_TRY(args.optional_string("path"));
        // When `path` is absent, an empty relative path is resolved under the directory.
        auto resolved = ORVANE_TRY(resolve_directory(*kind, path.value_or(""), *shared));
        return Json(std::move(resolved));
    });
    commands["resolve"] = answer_with([shared](const bridge::Invocation& call) -> base::Result<Json> {
        auto paths = ORVANE_TRY(read_strings(CommandArgs(call.command, call.payload), "paths"));
        // Relative entries in `paths` resolve against the working directory read at this moment.
        return Json(posix_path::resolve(paths, shared->current_directory()));
    });
    commands["join"] = answer_with([](const bridge::Invocation& call) -> base::Result<Json> {
        auto paths = ORVANE_TRY(read_strings(CommandArgs(call.command, call.payload), "paths"));
        // Unlike `resolve`, this does not consult the working directory.
        return Json(posix_path::join(paths));
    });
    commands["normalize"] = on_path([](const std::string& path) { return posix_path::normalize(path); });
    commands["dirname"] = on_path([](const std::string& path) { return posix_path::dirname(path); });
    commands["extname"] = on_path([](const std::string& path) { return posix_path::extname(path); });
    commands["is_absolute"] = on_path([](const std::string& path) { return posix_path::is_absolute(path); });
    commands["basename"] = answer_with([](const bridge::Invocation& call) -> base::Result<Json> {
        CommandArgs args(call.command, call.payload);
        auto path = ORVANE_TRY(args.string("path"));
        auto ext = ORVANE_TRY(args.optional_string("ext"));
        return Json(posix_path::basename(path, ext.value_or("")));
    });
    // The page-side helpers read the separator and delimiter from this script.
    return std::make_unique<TableFamily>("path", std::vector<std::string_view>{scripts::path_constants},
                                         std::move(commands));
}

// Uses the live environment of this process and reads its working directory on demand.
std::unique_ptr<bridge::CommandFamily> make_path_family(std::string identifier) {
    return make_path_family(
        PathSources{std::move(identifier), DirectoryEnvironment::of_this_process(), working_directory});
}

}  // namespace shell
