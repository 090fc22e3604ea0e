/*
 * Generates a source and header that expose each named file as a std::string_view constant in one
 * namespace. Every name is validated and checked for duplicates before any file is read. Each file
 * then becomes a NUL-terminated char array, and its view excludes the terminator.
 */
#include "tools/embed/text_source.hpp"

#include "tools/embed/cpp_emit.hpp"

#include <set>
#include <stdexcept>
#include <utility>

namespace embed {

GeneratedSource text_source(std::string_view ns, const std::vector<NamedFile>& files) {
    // ns may be qualified, as in "a::b". It is emitted as a single nested namespace definition.
    if (split_qualified_name(ns).empty()) {
        throw std::runtime_error("not a C++ namespace: " + std::string(ns));
    }
    std::set<std::string> seen;
    for (const NamedFile& file : files) {
        if (!is_identifier(file.name)) {
            throw std::runtime_error("not a C++ name: " + file.name);
        }
        if (!seen.insert(file.name).second) {
            throw std::runtime_error("name given twice: " + file.name);
        }
    }

    std::string source =
        "// Generated at build time by the text embedder. Edit the script files, not this one.\n"
        "#include <string_view>\n\nnamespace {\n\n";
    std::string definitions;
    std::string declarations;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::vector<std::uint8_t> bytes = read_file(files[i].path);
        const std::size_t size = bytes.size();
        // The NUL goes into the array but not the view: a 3-byte file gives a 4-element array and
        // a view of size 3.
        bytes.push_back(0);
        const std::string array = "k_text_" + std::to_string(i);
        // Only the file name, not the full path, appears in this comment.
        source += "// " + string_literal(files[i].path.filename().string()) + ": " + std::to_string(size) +
                  " bytes and a terminating NUL\n";
        source += "const char " + array + "[] = {\n" + char_initialisers(bytes) + "};\n\n";
        declarations += "extern const std::string_view " + files[i].name + ";\n";
        definitions += "const std::string_view " + files[i].name + "(" + array + ", " + std::to_string(size) + ");\n";
    }
    source += "}  // namespace\n\n";
    // Declared extern first so the const objects get external linkage.
    source += "namespace " + std::string(ns) + " {\n" + declarations + definitions + "}\n";

    std::string header = "// Generated at build time by the text embedder.\n#pragma once\n\n#include <string_view>\n\n";
    // The header repeats the same extern declarations, so users see exactly the names the source
    // defines.
    header += "namespace " + std::string(ns) + " {\n" + declarations + "}\n";
    return {std::move(source), std::move(header)};
}

}  // namespace embed
