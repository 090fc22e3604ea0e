// orvane_icon_pixels INPUT.png WIDTH HEIGHT SYMBOL OUTPUT.cpp
//
// Decodes INPUT.png into 8-bit RGBA and writes OUTPUT.cpp defining SYMBOL as a constant
// array of its pixels. An image of any other size than WIDTH x HEIGHT is refused: the
// program relies on the size, so a wrong picture must stop the build, not ship.

#include "tools/icon_pixels/pixel_source.hpp"
#include "tools/icon_pixels/png_rgba.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view k_tool = "orvane_icon_pixels";
constexpr std::uint32_t k_max_side = 4096;

int fail(const std::string& message) {
    std::cerr << k_tool << ": " << message << '\n';
    return 1;
}

int usage(const std::string& message) {
    std::cerr << k_tool << ": " << message << '\n'
              << "usage: " << k_tool << " INPUT.png WIDTH HEIGHT SYMBOL OUTPUT.cpp\n";
    return 2;
}

std::optional<std::uint32_t> parse_side(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > k_max_side) {
        return std::nullopt;
    }
    return value;
}

// Written beside the target and renamed over it, so an interrupted run never leaves a
// truncated source that the build would take as up to date.
bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        return usage("expected 5 arguments, got " + std::to_string(argc - 1));
    }
    const std::string input = argv[1];
    const std::optional<std::uint32_t> width = parse_side(argv[2]);
    const std::optional<std::uint32_t> height = parse_side(argv[3]);
    const std::string_view symbol = argv[4];
    const std::filesystem::path output = argv[5];
    if (!width || !height) {
        return usage("WIDTH and HEIGHT must be whole numbers from 1 to " + std::to_string(k_max_side));
    }
    if (!icon_pixels::is_valid_symbol(symbol)) {
        return usage("SYMBOL is not a C++ name: " + std::string(symbol));
    }

    base::Result<icon_pixels::RgbaImage> image = icon_pixels::decode_png_rgba(input);
    if (!image) {
        return fail(image.error());
    }
    if (image->width != *width || image->height != *height) {
        return fail(input + " is " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                    " pixels, expected " + std::to_string(*width) + "x" + std::to_string(*height));
    }

    const std::string origin = std::filesystem::path(input).filename().string();
    base::Result<std::string> source = icon_pixels::pixel_source(symbol, *image, origin);
    if (!source) {
        return fail(source.error());
    }
    if (!write_file(output, *source)) {
        return fail(output.string() + ": cannot be written");
    }
    return 0;
}
