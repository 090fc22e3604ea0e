#pragma once

// The compiled-in table of served content: keys ("/index.html") mapped to one
// Brotli stream each. The build-time embedder emits a StaticContentDescription
// into read-only data; ContentTable is the owned, immutable view the app keeps.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace content {

struct ContentEntry {
    std::string_view key;
    std::span<const std::uint8_t> brotli;
};

// Content-security-policy hashes for one page key.
struct PageHashes {
    std::string_view key;
    std::span<const std::string_view> hashes;
};

struct StaticContentDescription {
    std::span<const ContentEntry> entries;
    std::span<const std::string_view> global_policy_hashes;
    std::span<const PageHashes> page_policy_hashes;
};

class ContentTable {
public:
    // Copies the lists of the description; the keys, hashes and compressed
    // bytes stay where they are (read-only data that lives for the process).
    explicit ContentTable(const StaticContentDescription& description);

    // The decompressed bytes of the entry with exactly this key. Absent when
    // no entry has the key or its data are not one whole, valid Brotli stream
    // (corrupt, truncated, or followed by further bytes).
    std::optional<std::vector<std::uint8_t>> find_content(std::string_view key) const;

    std::span<const ContentEntry> entries() const { return m_entries; }
    std::span<const std::string_view> global_policy_hashes() const { return m_global_policy_hashes; }
    std::span<const PageHashes> page_policy_hashes() const { return m_page_policy_hashes; }

private:
    const ContentEntry* find_entry(std::string_view key) const;

    std::vector<ContentEntry> m_entries;  // sorted by key, byte order
    std::vector<std::string_view> m_global_policy_hashes;
    std::vector<PageHashes> m_page_policy_hashes;
};

}  // namespace content
