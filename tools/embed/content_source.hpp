#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace embed {

struct GeneratedSource {
    std::string source;
    std::string header;
};

// Every regular file below `directory`, Brotli-compressed at the highest
// quality, as one content-table description named `symbol` ("ns::name").
// Keys are "/" and the path below the directory, sorted byte by byte.
GeneratedSource content_table_source(const std::filesystem::path& directory, std::string_view symbol);

}  // namespace embed
