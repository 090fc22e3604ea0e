#include "tests/unit/content/brotli_fixture.hpp"

#include <brotli/encode.h>

#include <stdexcept>

namespace content_test {

std::vector<std::uint8_t> brotli(std::span<const std::uint8_t> bytes, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size()) + 16;
    std::vector<std::uint8_t> out(size);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                               out.data())) {
        throw std::runtime_error("Brotli compression failed");
    }
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::uint8_t> brotli(std::string_view text, int quality) { return brotli(bytes_of(text), quality); }

FixtureTable& FixtureTable::page(std::string key, std::string_view text) { return raw(std::move(key), brotli(text)); }

FixtureTable& FixtureTable::raw(std::string key, std::vector<std::uint8_t> data) {
    m_table.reset();
    m_keys.push_back(std::move(key));
    m_data.push_back(std::move(data));
    m_entries.push_back({m_keys.back(), m_data.back()});
    return *this;
}

const content::ContentTable& FixtureTable::table() {
    if (!m_table) {
        m_table.emplace(content::StaticContentDescription{m_entries, {}, {}});
    }
    return *m_table;
}

}  // namespace content_test
