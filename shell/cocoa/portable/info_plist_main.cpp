// Writes the application bundle's Info.plist from its template and the
// compiled-in manifest: info_plist <template> <output> <executable name>.

#include "shell/cocoa/portable/info_plist.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// Reads the whole template, builds the compiled-in manifest, derives the bundle values with
// argv[3] as the executable name, fills the template and writes the result; it exits with 2 for a
// wrong argument count and 1 for any other failure, each reported on stderr.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <template> <output> <executable name>\n", argc > 0 ? argv[0] : "info_plist");
        return 2;
    }
    // Binary mode keeps the template's bytes, line endings included, unchanged.
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "info_plist: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string template_text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};

    auto manifest = manifest::build_app_manifest();
    if (!manifest) {
        std::fprintf(stderr, "info_plist: %s\n", manifest.error().c_str());
        return 1;
    }
    auto values = shell::cocoa::bundle_values(*manifest, argv[3]);
    if (!values) {
        std::fprintf(stderr, "info_plist: %s\n", values.error().c_str());
        return 1;
    }
    auto plist = shell::cocoa::fill_info_plist(template_text, *values);
    if (!plist) {
        std::fprintf(stderr, "info_plist: %s\n", plist.error().c_str());
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << *plist;
    // Checking the state after flush catches both an output file that could not be opened and a
    // write that failed.
    if (!output.flush()) {
        std::fprintf(stderr, "info_plist: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
