// Build-time embedder: turns page files into C++ sources in the build tree.
//
//   orvane_embed content <directory> <ns::symbol> <output.cpp> <output.hpp>
//   orvane_embed text <namespace> <output.cpp> <output.hpp> <name>=<file>...

#include "tools/embed/content_source.hpp"
#include "tools/embed/cpp_emit.hpp"
#include "tools/embed/text_source.hpp"

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view k_usage =
    "usage: orvane_embed content <directory> <ns::symbol> <output.cpp> <output.hpp>\n"
    "       orvane_embed text <namespace> <output.cpp> <output.hpp> <name>=<file>...\n";

// Content mode needs exactly five arguments. Text mode needs at least four, so it accepts zero
// files. Usage and argument errors return 2, leaving 1 for exceptions caught in main.
int run(const std::vector<std::string_view>& args) {
    if (args.size() == 5 && args[0] == "content") {
        const embed::GeneratedSource generated = embed::content_table_source(args[1], args[2]);
        embed::write_file(args[4], generated.header);
        embed::write_file(args[3], generated.source);
        return 0;
    }
    if (args.size() >= 4 && args[0] == "text") {
        std::vector<embed::NamedFile> files;
        for (std::size_t i = 4; i < args.size(); ++i) {
            // Splits at the first '=', so the file path may itself contain '='. The name is
            // checked as an identifier later, in text_source.
            const std::size_t equals = args[i].find('=');
            if (equals == std::string_view::npos) {
                std::cerr << "orvane_embed: expected <name>=<file>, got " << args[i] << '\n';
                return 2;
            }
            files.push_back({std::string(args[i].substr(0, equals)), std::string(args[i].substr(equals + 1))});
        }
        const embed::GeneratedSource generated = embed::text_source(args[1], files);
        embed::write_file(args[3], generated.header);
        embed::write_file(args[2], generated.source);
        return 0;
    }
    std::cerr << k_usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name. When argc is 0, both ends are argv, giving an empty list.
    const std::vector<std::string_view> args(argc > 0 ? argv + 1 : argv, argv + argc);
    try {
        return run(args);
    } catch (const std::exception& error) {
        std::cerr << "orvane_embed: " << error.what() << '\n';
        return 1;
    }
}
