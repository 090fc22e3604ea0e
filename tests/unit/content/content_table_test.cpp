#include "content/content_table.hpp"

#include "tests/unit/content/brotli_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using content::ContentEntry;
using content::ContentTable;
using content::StaticContentDescription;
using content_test::brotli;

// Bytes that barely compress, so the stream itself spans many input chunks.
std::vector<std::uint8_t> noise(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(generator() & 0xFF);
    }
    return bytes;
}

// Text that compresses a hundredfold, so each input chunk fills many output chunks.
std::vector<std::uint8_t> repetitive_text(std::size_t size) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; bytes.size() < size; ++i) {
        const std::string line = "<li>row " + std::to_string(i % 97) + " of the table</li>\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    bytes.resize(size);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> find_only(const std::vector<std::uint8_t>& data) {
    const ContentEntry entry{"/x", data};
    const ContentTable table(StaticContentDescription{std::span(&entry, 1), {}, {}});
    return table.find_content("/x");
}

TEST(FindContent, LargeEntriesRoundTripAcrossManyChunks) {
    for (const std::vector<std::uint8_t>& original : {noise(600 * 1024, 1), repetitive_text(700 * 1024)}) {
        const std::vector<std::uint8_t> compressed = brotli(original);
        const auto found = find_only(compressed);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->size(), original.size());
        EXPECT_TRUE(*found == original);
    }
}

TEST(FindContent, TruncatedStreamIsAbsent) {
    const std::vector<std::uint8_t> compressed = brotli(noise(300 * 1024, 2));
    for (std::size_t keep : {compressed.size() - 1, compressed.size() / 2, std::size_t{4096}, std::size_t{1}}) {
        SCOPED_TRACE(keep);
        EXPECT_FALSE(find_only({compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(keep)}));
    }
}

TEST(FindContent, BytesAfterTheStreamMakeItAbsent) {
    const std::vector<std::uint8_t> compressed = brotli(std::string_view("<p>hello</p>"));
    for (std::size_t extra : {std::size_t{1}, std::size_t{4096}, std::size_t{10000}}) {
        SCOPED_TRACE(extra);
        std::vector<std::uint8_t> padded = compressed;
        padded.insert(padded.end(), extra, 0);
        EXPECT_FALSE(find_only(padded));
    }
}

// The stream ends exactly where an input chunk does, and the extra byte sits
// alone in the next chunk: the decoder has consumed all it was given and says
// success, yet the entry holds more than the stream.
TEST(FindContent, ByteAfterAStreamThatEndsOnAChunkBoundaryMakesItAbsent) {
    std::vector<std::uint8_t> stream;
    for (std::size_t size = 4000; size < 4200 && stream.size() != 4096; ++size) {
        stream = brotli(noise(size, 3), 0);
    }
    ASSERT_EQ(stream.size(), 4096u) << "no input size gave a 4096-byte stream";
    ASSERT_TRUE(find_only(stream).has_value());
    stream.push_back(0x00);
    EXPECT_FALSE(find_only(stream));
}

TEST(FindContent, EmptyFileIsPresentButNoBytesAreNotAStream) {
    const auto empty_file = find_only(brotli(std::string_view()));
    ASSERT_TRUE(empty_file.has_value());
    EXPECT_TRUE(empty_file->empty());
    EXPECT_FALSE(find_only({}));
}

TEST(FindContent, CorruptDataAreAbsent) {
    std::vector<std::uint8_t> compressed = brotli(repetitive_text(50 * 1024));
    EXPECT_FALSE(find_only({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(find_only(content_test::bytes_of("<!DOCTYPE html><p>not compressed</p>")));
    for (std::size_t i = 2; i < compressed.size(); ++i) {
        compressed[i] = static_cast<std::uint8_t>(~compressed[i]);
    }
    EXPECT_FALSE(find_only(compressed));
}

TEST(FindContent, KeysAreComparedByteForByte) {
    content_test::FixtureTable fixture;
    fixture.page("/index.html", "loader").page("/a/b.html", "b");
    const ContentTable& table = fixture.table();
    EXPECT_TRUE(table.find_content("/index.html"));
    EXPECT_TRUE(table.find_content("/a/b.html"));
    for (std::string_view key : {"/Index.html", "index.html", "/index.html/", "/./index.html", "/a/../index.html",
                                 "/a//b.html", "/index.htm"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(table.find_content(key));
    }
    EXPECT_FALSE(table.find_content(std::string_view("/index.html\0", 12)));
}

// The table keeps its own list of entries: the description it was made from
// may be a temporary, in any order.
TEST(ContentTable, OwnsItsCopyOfTheDescription) {
    const std::vector<std::uint8_t> first = brotli(std::string_view("first"));
    const std::vector<std::uint8_t> second = brotli(std::string_view("second"));
    const std::vector<std::uint8_t> third = brotli(std::string_view("third"));
    const std::string_view hash = "sha256-abc";
    const std::string_view page_hash = "sha256-def";
    const content::PageHashes page{"/z.html", std::span(&page_hash, 1)};

    std::vector<ContentEntry> entries = {{"/z.html", third}, {"/a.html", first}, {"/m.html", second}};
    std::vector<std::string_view> hashes = {hash};
    std::vector<content::PageHashes> pages = {page};
    const ContentTable table(StaticContentDescription{entries, hashes, pages});
    entries.assign(3, ContentEntry{"/gone", {}});
    hashes.clear();
    pages.clear();

    EXPECT_EQ(content_test::text_of(*table.find_content("/a.html")), "first");
    EXPECT_EQ(content_test::text_of(*table.find_content("/m.html")), "second");
    EXPECT_EQ(content_test::text_of(*table.find_content("/z.html")), "third");
    EXPECT_FALSE(table.find_content("/gone"));
    ASSERT_EQ(table.global_policy_hashes().size(), 1u);
    EXPECT_EQ(table.global_policy_hashes()[0], "sha256-abc");
    ASSERT_EQ(table.page_policy_hashes().size(), 1u);
    EXPECT_EQ(table.page_policy_hashes()[0].key, "/z.html");
}

}  // namespace
