#pragma once

// PNG helpers for the icon tests: an independent decoder (libpng's simplified reader) and a
// writer of small hand-built PNG files, so each colour type and bit depth can be fed to the tool.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace icons_test {

struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // 8-bit RGBA, top row first
};

std::optional<Rgba> decode_rgba(std::span<const std::uint8_t> png);
std::optional<Rgba> decode_rgba_file(const std::filesystem::path& path);

// The parts of a PNG file; each scanline is given without its filter byte. An interlaced
// image lists the scanlines of its seven passes in order, empty passes left out.
struct PngParts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bit_depth = 8;
    std::uint8_t colour_type = 6;
    bool interlaced = false;
    std::vector<std::uint8_t> palette;       // PLTE body, if any
    std::vector<std::uint8_t> transparency;  // tRNS body, if any
    std::vector<std::vector<std::uint8_t>> scanlines;
};

std::vector<std::uint8_t> encode_png(const PngParts& parts);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t read_le32(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint16_t read_le16(std::span<const std::uint8_t> bytes, std::size_t at);

bool starts_with_png_signature(std::span<const std::uint8_t> bytes);

}  // namespace icons_test
