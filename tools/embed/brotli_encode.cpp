/*
 * Compresses a whole buffer into one Brotli stream in memory at the highest quality. The output
 * buffer is sized to the library's worst-case bound, then trimmed to the length actually written.
 */
#include "tools/embed/brotli_encode.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>

namespace embed {

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    // A bound of 0 means the input is too large for the encoder to bound.
    if (size == 0) {
        throw std::runtime_error("file too large to compress");
    }
    std::vector<std::uint8_t> out(std::max<std::size_t>(size, 16));
    // size goes in as the buffer's capacity and comes back as the compressed length.
    size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               bytes.data(), &size, out.data())) {
        throw std::runtime_error("Brotli compression failed");
    }
    // Trims the buffer to the bytes the encoder wrote.
    out.resize(size);
    return out;
}

}  // namespace embed
