#include "shell/image_decode.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

namespace {

// Chunks other than the image data are small; a damaged length must not
// make libpng allocate gigabytes.
constexpr png_alloc_size_t k_max_chunk_bytes = 8u * 1024u * 1024u;

struct ReadState {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::string error;
    std::string refusal;  // the image is readable but may not be held
};

void on_error(png_structp png, png_const_charp message) {
    static_cast<ReadState*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Warnings (a questionable colour profile, say) do not change the samples.
void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (count > state->bytes.size() - state->offset) png_error(png, "the data ends early: the file is truncated");
    std::memcpy(out, state->bytes.data() + state->offset, count);
    state->offset += count;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0) {
    if (bytes.size() < at + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Formats a page might reasonably send, named so that the refusal says what was seen.
std::optional<std::string_view> other_format(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, "\xFF\xD8\xFF")) return "JPEG";
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return "GIF";
    if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return "WebP";
    if (starts_with(bytes, "BM")) return "BMP";
    if (starts_with(bytes, std::string_view("\0\0\1\0", 4))) return "ICO";
    if (starts_with(bytes, "II*") || starts_with(bytes, std::string_view("MM\0*", 4))) return "TIFF";
    return std::nullopt;
}

// libpng reports errors by a long jump back into this function. Everything
// with a destructor lives in the caller's frame, so the jump skips none.
bool read_rgba(png_structp png, png_infop info, ReadState& state, RgbaImage& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &state, read_bytes);
    png_set_chunk_malloc_max(png, k_max_chunk_bytes);
    png_read_info(png, info);

    const std::uint32_t width = png_get_image_width(png, info);
    const std::uint32_t height = png_get_image_height(png, info);
    if (auto size = check_image_size(width, height); !size) {
        state.refusal = size.error();
        return false;
    }

    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where there is no alpha yet
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::size_t stride = std::size_t{width} * 4;
    if (png_get_rowbytes(png, info) != stride) png_error(png, "rows did not come out as 8-bit RGBA");
    image.width = width;
    image.height = height;
    image.pixels.resize(stride * height);
    rows.resize(height);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

base::Result<void> check_image_size(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return base::Error{"an image must be at least 1 x 1 pixels"};
    if (width > k_max_image_side || height > k_max_image_side || width * height > k_max_image_pixels) {
        return base::Error{"an image of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels is too large: at most " + std::to_string(k_max_image_side) + " a side and " +
                           std::to_string(k_max_image_pixels) + " pixels in all"};
    }
    return {};
}

base::Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return base::Error{"the image data is empty"};
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        if (auto format = other_format(bytes)) {
            return base::Error{std::string(*format) + " images are not supported; only PNG is"};
        }
        return base::Error{"the data is not a PNG image"};
    }

    ReadState state;
    state.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (png == nullptr) return base::Error{"the PNG reader could not start"};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return base::Error{"the PNG reader could not start"};
    }

    RgbaImage image;
    std::vector<png_bytep> rows;
    const bool ok = read_rgba(png, info, state, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        if (!state.refusal.empty()) return base::Error{state.refusal};
        return base::Error{"the PNG image is damaged: " + state.error};
    }
    return image;
}

}  // namespace shell
