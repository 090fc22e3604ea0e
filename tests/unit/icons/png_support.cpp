/*
 * Builds small PNG files from given parts and decodes PNG data to 8-bit RGBA for the icon tests,
 * along with whole-file byte I/O and fixed-width integer readers. encode_png puts filter byte 0
 * before each scanline, deflates the result with zlib, and writes the signature, IHDR, the
 * optional PLTE and tRNS, one IDAT and IEND, each through append_chunk with its CRC. Both decoders
 * zero a png_image, set its version and pass the begin-read outcome to finish, which either
 * converts to RGBA or frees the image and yields nullopt.
 */
#include "tests/unit/icons/png_support.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace icons_test {
namespace {

constexpr std::array<std::uint8_t, 8> k_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Writes the most significant byte first: 0x0000000d becomes 00 00 00 0d.
void append_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// type is a five-char string literal; only its four letters are written, not the terminator.
void append_chunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> body) {
    append_be32(out, static_cast<std::uint32_t>(body.size()));
    // The length field is not covered by the CRC, so the type's offset is kept as the checksum's
    // start.
    const std::size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(4 + body.size()));
    append_be32(out, static_cast<std::uint32_t>(crc));
}

// format is set between begin-read and finish-read so libpng converts to RGBA; PNG_IMAGE_SIZE then
// gives width × height × 4 bytes, and a row stride of 0 means rows are packed at their natural
// length.
std::optional<Rgba> finish(png_image& image, bool started) {
    if (!started) {
        png_image_free(&image);
        // Even after a failed begin-read, the image is freed before nothing is returned.
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<Rgba> decode_rgba(std::span<const std::uint8_t> png) {
    png_image image{};
    // libpng's simplified reader needs a zeroed struct with version set before begin-read.
    image.version = PNG_IMAGE_VERSION;
    return finish(image, png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0);
}

std::optional<Rgba> decode_rgba_file(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return finish(image, png_image_begin_read_from_file(&image, path.c_str()) != 0);
}

std::vector<std::uint8_t> encode_png(const PngParts& parts) {
    std::vector<std::uint8_t> raw;
    for (const auto& line : parts.scanlines) {
        // Every row, including each row of each interlace pass, carries its own filter byte, so
        // the passes simply follow one another in the data.
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), line.begin(), line.end());
    }
    // compressBound is the worst case; compress lowers packed_size to the real length, and the
    // resize keeps only that.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    packed.resize(packed_size);

    std::vector<std::uint8_t> header;
    append_be32(header, parts.width);
    append_be32(header, parts.height);
    // The IHDR body ends with compression method 0, filter method 0 and interlace method (1 for
    // Adam7), making 13 bytes in all.
    header.insert(header.end(),
                  {parts.bit_depth, parts.colour_type, 0, 0, parts.interlaced ? std::uint8_t{1} : std::uint8_t{0}});

    std::vector<std::uint8_t> out(k_signature.begin(), k_signature.end());
    append_chunk(out, "IHDR", header);
    // PNG requires PLTE and tRNS before IDAT, with tRNS after PLTE, which is the order written
    // here.
    if (!parts.palette.empty()) {
        append_chunk(out, "PLTE", parts.palette);
    }
    if (!parts.transparency.empty()) {
        append_chunk(out, "tRNS", parts.transparency);
    }
    append_chunk(out, "IDAT", packed);
    append_chunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    // istreambuf_iterator reads raw bytes and skips nothing, whitespace included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this check reports that case too.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Precondition: at + 3 lies within bytes. Example: 00 00 01 02 reads as 0x102 = 258; read_le32
// below takes the same bytes in reverse order.
std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

std::uint32_t read_le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at]};
}

std::uint16_t read_le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The bytes are promoted to int before the shift, so the high byte is kept: 0x34, 0x12 gives
    // 0x1234.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool starts_with_png_signature(std::span<const std::uint8_t> bytes) {
    // Input shorter than eight bytes never matches.
    return bytes.size() >= k_signature.size() && std::equal(k_signature.begin(), k_signature.end(), bytes.begin());
}

}  // namespace icons_test
