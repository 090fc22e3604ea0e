/*
 * Builds, in memory, a generated C++ source and header that embed every regular file below a
 * directory as Brotli-compressed byte arrays, with a table of key-and-bytes entries reached
 * through one named description object. files_below collects and sorts the files, and
 * content_table_source reads and compresses them in that order. The namespace helpers wrap the
 * declaration so that source and header name the same qualified symbol.
 */
#include "tools/embed/content_source.hpp"

#include "tools/embed/brotli_encode.hpp"
#include "tools/embed/cpp_emit.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace embed {

namespace {

struct File {
    std::string key;
    std::filesystem::path path;
};

// Throws rather than returning an empty list when the path is missing or not a directory, so a
// wrong path fails the build instead of embedding nothing. Sorting by key makes the output
// identical whatever order the directory walk yields.
std::vector<File> files_below(const std::filesystem::path& directory) {
    if (!std::filesystem::is_directory(directory)) {
        throw std::runtime_error("not a directory: " + directory.string());
    }
    std::vector<File> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(directory)) {
        if (!item.is_regular_file()) {
            continue;
        }
        // generic_string() uses "/" on every host, as keys must.
        files.push_back({"/" + item.path().lexically_relative(directory).generic_string(), item.path()});
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
    return files;
}

// Opens every part but the last, which is the object's own name. For "a::b::name" this gives
// "namespace a {" and "namespace b {". For a bare "name" it gives nothing, leaving the object at
// global scope.
std::string open_namespaces(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        text += "namespace " + parts[i] + " {\n";
    }
    return text;
}

std::string close_namespaces(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        text += "}\n";
    }
    return text;
}

}  // namespace

GeneratedSource content_table_source(const std::filesystem::path& directory, std::string_view symbol) {
    const std::vector<std::string> parts = split_qualified_name(symbol);
    if (parts.empty()) {
        throw std::runtime_error("not a C++ name: " + std::string(symbol));
    }
    const std::vector<File> files = files_below(directory);

    std::string source = "// Generated at build time by the content embedder from " + directory.generic_string() +
                         ".\n// Edit those files, not this one.\n"
                         "#include \"content/content_table.hpp\"\n\n"
                         "#include <cstdint>\n#include <span>\n#include <string_view>\n\nnamespace {\n\n";

    std::string entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::vector<std::uint8_t> bytes = read_file(files[i].path);
        const std::vector<std::uint8_t> compressed = brotli_compress(bytes);
        const std::string name = "k_data_" + std::to_string(i);
        // The key goes through string_literal so that a newline or backslash in a file name cannot
        // end or continue this line comment.
        source += "// " + string_literal(files[i].key) + ": " + std::to_string(bytes.size()) + " bytes, " +
                  std::to_string(compressed.size()) + " compressed\n";
        source += "const std::uint8_t " + name + "[] = {\n" + uint8_initialisers(compressed) + "};\n\n";
        // The length is passed explicitly so that the view spans exactly the key's bytes.
        entries += "    {std::string_view(" + string_literal(files[i].key) + ", " +
                   std::to_string(files[i].key.size()) + "), std::span<const std::uint8_t>(" + name + ")},\n";
    }

    std::string entry_span = "std::span<const content::ContentEntry>()";
    // With no files the entries array is left out, since a C++ array cannot have zero elements,
    // and the description gets an empty span instead.
    if (!files.empty()) {
        source += "const content::ContentEntry k_entries[] = {\n" + entries + "};\n\n";
        entry_span = "std::span<const content::ContentEntry>(k_entries)";
    }
    source += "}  // namespace\n\n";

    // Declared extern first so the const object gets external linkage.
    const std::string& name = parts.back();
    source += open_namespaces(parts);
    source += "extern const content::StaticContentDescription " + name + ";\n";
    // The two trailing members are value-initialised.
    source += "const content::StaticContentDescription " + name + "{" + entry_span + ", {}, {}};\n";
    source += close_namespaces(parts);

    std::string header =
        "// Generated at build time by the content embedder.\n#pragma once\n\n"
        "#include \"content/content_table.hpp\"\n\n";
    header += open_namespaces(parts);
    header += "extern const content::StaticContentDescription " + name + ";\n";
    header += close_namespaces(parts);

    return {std::move(source), std::move(header)};
}

}  // namespace embed
