#include "tools/icon_pixels/png_rgba.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace icon_pixels {
namespace {

// Far beyond any icon; stops a corrupt header from asking for gigabytes.
constexpr std::uint32_t k_max_side = 16384;

struct ReadState {
    std::string error;
};

void on_error(png_structp png, png_const_charp message) {
    static_cast<ReadState*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Warnings (a questionable colour profile, say) do not change the samples.
void on_warning(png_structp, png_const_charp) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by a long jump back into this function. Everything with a
// destructor lives in the caller's frame, so the jump skips none.
bool read_rgba(png_structp png, png_infop info, std::FILE* file, RgbaImage& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, k_max_side, k_max_side);
    png_read_info(png, info);

    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where there is no alpha yet
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    const std::size_t stride = std::size_t{image.width} * 4;
    if (png_get_rowbytes(png, info) != stride) {
        png_error(png, "rows did not come out as 8-bit RGBA");
    }
    image.pixels.resize(stride * image.height);
    rows.resize(image.height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = image.pixels.data() + y * stride;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

base::Result<RgbaImage> decode_png_rgba(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return base::Error{path + ": cannot be opened"};
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return base::Error{path + ": not a PNG file"};
    }

    ReadState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (png == nullptr) {
        return base::Error{path + ": libpng could not start"};
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return base::Error{path + ": libpng could not start"};
    }

    RgbaImage image;
    std::vector<png_bytep> rows;
    const bool ok = read_rgba(png, info, file.get(), image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        return base::Error{path + ": unreadable PNG: " + state.error};
    }
    return image;
}

}  // namespace icon_pixels
