/*
 * Encodes a PngShape into PNG bytes in memory with libpng. encode_png copies the rows so libpng
 * gets writable row pointers, then runs write under a setjmp guard. It frees libpng's structures
 * on both paths and throws if libpng reported an error. solid_png fills every row with one RGBA
 * colour and hands the shape to encode_png.
 */
#include "tests/unit/support/png_fixture.hpp"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace test_support {

namespace {

// Write callback: appends each block libpng produces to the vector registered as the io pointer.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is a vector in memory, so there is nothing to flush.
void flush(png_structp) {}

bool write(png_structp png, png_infop info, const PngShape& shape, std::vector<png_bytep>& rows,
           std::vector<std::uint8_t>& out) {
    // On an error libpng jumps back to this setjmp, and write returns false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, shape.width, shape.height, shape.bit_depth, shape.colour_type,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are read in RGB triples, and one or two trailing bytes are dropped. For
    // example, 7 bytes give 2 colours.
    for (std::size_t i = 0; i + 2 < shape.palette.size(); i += 3) {
        palette.push_back(png_color{shape.palette[i], shape.palette[i + 1], shape.palette[i + 2]});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 colour{};
    if (!shape.transparency.empty()) {
        // A palette image stores one alpha byte per palette entry.
        if (shape.colour_type == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, shape.transparency.data(), static_cast<int>(shape.transparency.size()), nullptr);
        } else {
            // Grey: one 16-bit value; RGB: three.
            auto sample = [&](std::size_t i) {
                // Each sample is a big-endian byte pair, so {0x01, 0x02} gives 0x0102. Grey needs
                // at least 2 transparency bytes; every other colour type needs 6.
                return static_cast<png_uint_16>(shape.transparency[2 * i] << 8 | shape.transparency[2 * i + 1]);
            };
            // Any colour type other than palette or grey takes the RGB branch.
            if (shape.colour_type == PNG_COLOR_TYPE_GRAY) {
                colour.gray = sample(0);
            } else {
                colour.red = sample(0);
                colour.green = sample(1);
                colour.blue = sample(2);
            }
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    // Rows are passed as given; each must already match the header's width, bit depth and colour
    // type.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const PngShape& shape) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The rows are copied because libpng takes non-const row pointers and shape is const.
    std::vector<std::vector<std::uint8_t>> copies = shape.rows;
    std::vector<png_bytep> rows;
    for (auto& row : copies) rows.push_back(row.data());
    std::vector<std::uint8_t> out;
    const bool ok = write(png, info, shape, rows, out);
    // The structures are destroyed before any throw, so a failed write does not leak them.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("the test's PNG could not be written");
    return out;
}

std::vector<std::uint8_t> solid_png(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                                    std::uint8_t b, std::uint8_t a) {
    PngShape shape;
    shape.width = width;
    shape.height = height;
    std::vector<std::uint8_t> row;
    // Four bytes per pixel, matching the default 8-bit RGBA header. A width of 2 makes each row 8
    // bytes.
    for (std::uint32_t x = 0; x < width; ++x) row.insert(row.end(), {r, g, b, a});
    shape.rows.assign(height, row);
    return encode_png(shape);
}

}  // namespace test_support
