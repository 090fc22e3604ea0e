#pragma once

#include "tools/embed/content_source.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace embed {

struct NamedFile {
    std::string name;
    std::filesystem::path path;
};

// Each file as a `const std::string_view <name>` in namespace `ns`, over a
// char array that holds the file's exact bytes followed by one NUL (so that
// data() can go straight to C interfaces that want a terminated string).
GeneratedSource text_source(std::string_view ns, const std::vector<NamedFile>& files);

}  // namespace embed
