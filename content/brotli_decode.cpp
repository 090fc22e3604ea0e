#include "content/brotli_decode.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace content {

namespace {

constexpr std::size_t k_chunk_size = 4096;

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream) {
    // An empty input is not a stream: even an empty file compresses to one byte.
    if (stream.empty()) {
        return std::nullopt;
    }
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }

    // Pages are small and compress well, so the compressed length is a cheap
    // first guess that the vector grows from.
    std::vector<std::uint8_t> output;
    output.reserve(stream.size());
    std::array<std::uint8_t, k_chunk_size> out_buffer;

    std::size_t consumed = 0;
    while (true) {
        const std::size_t chunk = std::min(k_chunk_size, stream.size() - consumed);
        const std::uint8_t* next_in = stream.data() + consumed;
        std::size_t available_in = chunk;

        BrotliDecoderResult result;
        do {
            std::uint8_t* next_out = out_buffer.data();
            std::size_t available_out = out_buffer.size();
            result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out,
                                                   nullptr);
            output.insert(output.end(), out_buffer.data(), next_out);
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);

        consumed += chunk - available_in;
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Bytes after the end of the stream mean the data are not what
                // the embedder wrote.
                if (consumed != stream.size()) {
                    return std::nullopt;
                }
                return output;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                if (consumed == stream.size()) {
                    return std::nullopt;  // truncated
                }
                break;
            default: return std::nullopt;
        }
    }
}

}  // namespace content
