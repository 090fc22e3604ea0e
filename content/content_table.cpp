#include "content/content_table.hpp"

#include "content/brotli_decode.hpp"

#include <algorithm>

namespace content {

namespace {

bool key_less(const ContentEntry& entry, std::string_view key) { return entry.key < key; }

}  // namespace

ContentTable::ContentTable(const StaticContentDescription& description)
    : m_entries(description.entries.begin(), description.entries.end()),
      m_global_policy_hashes(description.global_policy_hashes.begin(), description.global_policy_hashes.end()),
      m_page_policy_hashes(description.page_policy_hashes.begin(), description.page_policy_hashes.end()) {
    // Sorted for binary search; stable so that of two entries with one key the
    // first listed wins. string_view compares bytes as unsigned, like memcmp.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const ContentEntry& a, const ContentEntry& b) { return a.key < b.key; });
}

const ContentEntry* ContentTable::find_entry(std::string_view key) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, key_less);
    if (it == m_entries.end() || it->key != key) {
        return nullptr;
    }
    return &*it;
}

std::optional<std::vector<std::uint8_t>> ContentTable::find_content(std::string_view key) const {
    const ContentEntry* entry = find_entry(key);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return decompress_brotli(entry->brotli);
}

}  // namespace content
