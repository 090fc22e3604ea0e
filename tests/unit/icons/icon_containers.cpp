/*
 * Walks the raw bytes of an Apple .icns or Windows .ico icon file, records each image it can
 * locate in a ContainerReport, and adds a readable message for every break from the layout instead
 * of stopping at the first. Each recorded image keeps a span into the caller's buffer, so that
 * buffer must outlive the report. decode_ico_image turns an entry that inspect_ico recorded into
 * top-down RGBA, and it relies on the size checks inspect_ico already made on bitmap entries. The
 * helpers in the anonymous namespace read PNG dimensions and work out the width of a bitmap mask
 * row.
 */
#include "tests/unit/icons/icon_containers.hpp"

#include <algorithm>
#include <map>

namespace icons_test {
namespace {

// The PNG-holding Apple icon types and the pixel size each one stands for.
const std::map<std::string, std::uint32_t>& icns_sizes() {
    // Built once, on the first call. A lookup by the four-character entry type gives the side that
    // entry's PNG must have, and any type missing here is reported as not a PNG icon type.
    static const std::map<std::string, std::uint32_t> sizes = {
        {"icp4", 16},   {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
        {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512},
    };
    return sizes;
}

// Width and height from a PNG's IHDR, when the data is long enough to hold one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::span<const std::uint8_t> png) {
    // The 8-byte PNG signature and the 4-byte chunk length come first, so the first chunk's type
    // sits at bytes 12 to 15 and its width and height at 16 and 20. Data under 24 bytes holds no
    // size to read.
    if (png.size() < 24 || !std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) {
        return std::nullopt;
    }
    return std::pair{read_be32(png, 16), read_be32(png, 20)};
}

std::string size_text(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

constexpr std::size_t k_bitmap_header = 40;

// The mask has one bit per pixel, and each row is padded to a multiple of four bytes: width 16
// gives (16 + 31) / 32 * 4 = 4 bytes, and width 48 gives 8.
std::size_t mask_stride(std::uint32_t width) { return (std::size_t{width} + 31) / 32 * 4; }

}  // namespace

ContainerReport inspect_icns(std::span<const std::uint8_t> file) {
    ContainerReport report;
    auto problem = [&](std::string text) { report.problems.push_back(std::move(text)); };
    // Without the 8-byte magic and length there is nothing else to check.
    if (file.size() < 8) {
        problem("shorter than the header");
        return report;
    }
    // A wrong magic or total length is only reported, so the entry walk still runs and its faults
    // are listed too.
    if (!std::equal(file.begin(), file.begin() + 4, "icns")) {
        problem("magic is not \"icns\"");
    }
    const std::uint32_t declared = read_be32(file, 4);
    if (declared != file.size()) {
        problem("declares " + std::to_string(declared) + " bytes, file has " + std::to_string(file.size()));
    }
    std::size_t at = 8;
    while (at < file.size()) {
        if (file.size() - at < 8) {
            problem("entry header cut off at offset " + std::to_string(at));
            break;
        }
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::uint32_t length = read_be32(file, at + 4);
        // Both bounds matter. A length under 8 would leave at where it is, and the loop would
        // never end. Comparing against the remaining bytes, rather than computing at + length,
        // cannot overflow.
        if (length < 8 || length > file.size() - at) {
            problem("entry " + type + " of " + std::to_string(length) + " bytes runs past the end");
            break;
        }
        const std::span<const std::uint8_t> data = file.subspan(at + 8, length - 8);
        // The cursor advances before the checks below, so each continue moves on to the next
        // entry.
        at += length;
        const auto expected = icns_sizes().find(type);
        if (expected == icns_sizes().end()) {
            problem("entry type " + type + " is not a PNG icon type");
            continue;
        }
        const auto size = png_size(data);
        if (!starts_with_png_signature(data) || !size) {
            problem("entry " + type + " does not hold PNG data");
            continue;
        }
        // For example, an ic08 entry holding a 128x128 PNG is reported here but still recorded
        // below.
        if (size->first != expected->second || size->second != expected->second) {
            problem("entry " + type + " holds " + size_text(size->first, size->second) + ", its type stands for " +
                    size_text(expected->second, expected->second));
        }
        report.images.push_back({type, size->first, size->second, true, data});
    }
    return report;
}

ContainerReport inspect_ico(std::span<const std::uint8_t> file) {
    ContainerReport report;
    auto problem = [&](std::string text) { report.problems.push_back(std::move(text)); };
    if (file.size() < 6) {
        problem("shorter than the header");
        return report;
    }
    if (read_le16(file, 0) != 0 || read_le16(file, 2) != 1) {
        problem("header is not reserved 0, type 1 (icon)");
    }
    const std::size_t count = read_le16(file, 4);
    // The count is at most 65535, so 6 + 16 * count fits.
    const std::size_t directory_end = 6 + 16 * count;
    if (count == 0 || directory_end > file.size()) {
        problem("directory of " + std::to_string(count) + " entries does not fit the file");
        return report;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        // A zero in the one-byte width or height field stands for 256.
        const std::uint32_t width = file[entry] == 0 ? 256 : file[entry];
        const std::uint32_t height = file[entry + 1] == 0 ? 256 : file[entry + 1];
        const std::uint16_t bit_count = read_le16(file, entry + 6);
        const std::uint64_t bytes = read_le32(file, entry + 8);
        const std::uint64_t offset = read_le32(file, entry + 12);
        const std::string name = "entry " + std::to_string(i) + " (" + size_text(width, height) + ")";
        // Offset and size are widened to 64 bits, so offset + bytes cannot wrap even when both are
        // near 2^32.
        if (offset < directory_end || bytes == 0 || offset + bytes > file.size()) {
            problem(name + " lies outside the file's image area");
            continue;
        }
        // The extent is kept before the content checks, so overlaps are found even among images
        // that are reported broken below.
        extents.emplace_back(offset, offset + bytes);
        const std::span<const std::uint8_t> data = file.subspan(offset, bytes);
        if (starts_with_png_signature(data)) {
            const auto size = png_size(data);
            if (!size || size->first != width || size->second != height) {
                problem(name + " holds a PNG of another size");
                continue;
            }
            report.images.push_back({"ico", width, height, true, data});
            continue;
        }
        if (data.size() < k_bitmap_header || read_le32(data, 0) != k_bitmap_header) {
            problem(name + " is neither PNG nor a bitmap with a 40-byte header");
            continue;
        }
        const std::uint32_t bitmap_width = read_le32(data, 4);
        const std::uint32_t bitmap_height = read_le32(data, 8);
        const std::uint16_t bitmap_bits = read_le16(data, 14);
        const std::uint32_t compression = read_le32(data, 16);
        // A .ico bitmap stacks its color rows on top of its mask rows, so the height in its header
        // is twice the directory's.
        if (bitmap_width != width || bitmap_height != 2 * height) {
            problem(name + " bitmap is " + size_text(bitmap_width, bitmap_height) +
                    ", expected its width and twice its height");
            continue;
        }
        if (bitmap_bits != 32 || bit_count != 32 || compression != 0) {
            problem(name + " is not an uncompressed 32-bit bitmap");
            continue;
        }
        // For 32x32 this is 40 + 32 * 32 * 4 + 4 * 32 = 40 + 4096 + 128 = 4264 bytes.
        const std::size_t needed = k_bitmap_header + std::size_t{width} * height * 4 + mask_stride(width) * height;
        if (data.size() < needed) {
            problem(name + " bitmap holds " + std::to_string(data.size()) + " bytes, needs " + std::to_string(needed));
            continue;
        }
        report.images.push_back({"ico", width, height, false, data});
    }
    // Sorting by start offset lets each extent be compared only with the end of the one before it.
    std::sort(extents.begin(), extents.end());
    for (std::size_t i = 1; i < extents.size(); ++i) {
        if (extents[i].first < extents[i - 1].second) {
            problem("two images overlap at offset " + std::to_string(extents[i].first));
        }
    }
    return report;
}

std::optional<Rgba> decode_ico_image(const ContainerImage& image) {
    if (image.is_png) {
        return decode_rgba(image.data);
    }
    // Bitmap rows run from the bottom up, in blue, green, red, alpha order.
    Rgba out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(std::size_t{image.width} * image.height * 4);
    const std::size_t stride = std::size_t{image.width} * 4;
    for (std::size_t row = 0; row < image.height; ++row) {
        // Output row 0 is read from the last stored row. With height 32 and stride 128, it starts
        // at 40 + 31 * 128 = 4008.
        const std::size_t source = k_bitmap_header + (image.height - 1 - row) * stride;
        for (std::size_t x = 0; x < image.width; ++x) {
            const std::size_t from = source + x * 4;
            const std::size_t to = row * stride + x * 4;
            // Stored blue comes third and red comes first in the output, while green and alpha
            // stay where they are.
            out.pixels[to] = image.data[from + 2];
            out.pixels[to + 1] = image.data[from + 1];
            out.pixels[to + 2] = image.data[from];
            out.pixels[to + 3] = image.data[from + 3];
        }
    }
    return out;
}

}  // namespace icons_test
