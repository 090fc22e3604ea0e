#pragma once

// Content tables built in the test with the real Brotli encoder.

#include "content/content_table.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace content_test {

std::vector<std::uint8_t> brotli(std::span<const std::uint8_t> bytes, int quality = 11);
std::vector<std::uint8_t> brotli(std::string_view text, int quality = 11);
std::vector<std::uint8_t> bytes_of(std::string_view text);
std::string text_of(std::span<const std::uint8_t> bytes);

class FixtureTable {
public:
    FixtureTable() = default;
    FixtureTable(const FixtureTable&) = delete;
    FixtureTable& operator=(const FixtureTable&) = delete;

    // An entry holding `text` compressed.
    FixtureTable& page(std::string key, std::string_view text);
    // An entry holding `data` as they are, Brotli or not.
    FixtureTable& raw(std::string key, std::vector<std::uint8_t> data);

    const content::ContentTable& table();

private:
    std::deque<std::string> m_keys;
    std::deque<std::vector<std::uint8_t>> m_data;
    std::vector<content::ContentEntry> m_entries;
    std::optional<content::ContentTable> m_table;
};

}  // namespace content_test
