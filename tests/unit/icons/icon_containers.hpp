#pragma once

// Readers of the Apple (.icns) and Windows (.ico) icon containers that list every way a file
// breaks the format, so the committed files can be checked and the checks shown to fire.

#include "tests/unit/icons/png_support.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace icons_test {

struct ContainerImage {
    std::string type;  // the icns entry type, or "ico"
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool is_png = false;
    std::span<const std::uint8_t> data;
};

struct ContainerReport {
    std::vector<ContainerImage> images;
    std::vector<std::string> problems;  // empty for a well-formed file
};

// "icns", big-endian total length, then entries of type, length (header included) and PNG data.
ContainerReport inspect_icns(std::span<const std::uint8_t> file);

// Directory (reserved 0, type 1, count), 16-byte entries, then PNG or 32-bit bitmap images.
ContainerReport inspect_ico(std::span<const std::uint8_t> file);

// The pixels of one .ico image, PNG or bitmap, as 8-bit RGBA from the top row.
std::optional<Rgba> decode_ico_image(const ContainerImage& image);

}  // namespace icons_test
