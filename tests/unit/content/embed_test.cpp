// The embedder's output, compiled into this test: a fixture directory as a
// content table and two script files as texts, compared with the files.

#include "embedded_scripts.hpp"
#include "embedded_site.hpp"

#include "content/content_table.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path k_fixtures = FIXTURE_DIR;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size())) << path;
    return bytes;
}

TEST(EmbedContent, KeysAreSortedPathsBelowTheDirectory) {
    std::vector<std::string> keys;
    for (const content::ContentEntry& entry : embed_fixture::site.entries) {
        keys.emplace_back(entry.key);
    }
    const std::vector<std::string> expected = {
        "/empty.txt",
        "/index.html",
        "/nested/caf\xC3\xA9 menu.txt",
        "/nested/deeper/data.bin",
    };
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(embed_fixture::site.global_policy_hashes.empty());
    EXPECT_TRUE(embed_fixture::site.page_policy_hashes.empty());
}

TEST(EmbedContent, EntriesDecompressToTheFilesBytes) {
    const content::ContentTable table(embed_fixture::site);
    const std::pair<std::string_view, std::filesystem::path> files[] = {
        {"/empty.txt", "site/empty.txt"},
        {"/index.html", "site/index.html"},
        {"/nested/caf\xC3\xA9 menu.txt", "site/nested/caf\xC3\xA9 menu.txt"},
        {"/nested/deeper/data.bin", "site/nested/deeper/data.bin"},
    };
    for (const auto& [key, file] : files) {
        SCOPED_TRACE(key);
        const std::string expected = read_file(k_fixtures / file);
        const auto found = table.find_content(key);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(std::string(found->begin(), found->end()), expected);
    }
    // The binary fixture holds every byte value, NULs and non-ASCII text.
    EXPECT_EQ(read_file(k_fixtures / "site/nested/deeper/data.bin").size(), 277u);
}

TEST(EmbedText, TextsHoldTheFilesExactBytes) {
    const std::string tricky = read_file(k_fixtures / "scripts/tricky.js");
    ASSERT_NE(tricky.find('\0'), std::string::npos);
    ASSERT_NE(tricky.find('\\'), std::string::npos);
    ASSERT_NE(tricky.find('"'), std::string::npos);
    ASSERT_NE(tricky.find('\xFF'), std::string::npos);
    EXPECT_EQ(embed_fixture::scripts::tricky_script, tricky);
    EXPECT_EQ(embed_fixture::scripts::tricky_script.size(), tricky.size());
    EXPECT_TRUE(embed_fixture::scripts::empty_script.empty());
}

// Backends hand page scripts to C interfaces that read up to a NUL.
TEST(EmbedText, ATerminatingNulFollowsTheViewedBytes) {
    EXPECT_EQ(embed_fixture::scripts::tricky_script.data()[embed_fixture::scripts::tricky_script.size()], '\0');
    EXPECT_EQ(embed_fixture::scripts::empty_script.data()[0], '\0');
}

int run_tool(const std::string& arguments) {
    const std::string command = std::string("'") + EMBED_TOOL + "' " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

TEST(EmbedTool, RefusesBadInputAndWritesNothing) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "content_embed_test_output";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::string cpp = "'" + (out / "x.cpp").string() + "' '" + (out / "x.hpp").string() + "'";
    const std::string site = "'" + (k_fixtures / "site").string() + "'";
    const std::string script = "'" + (k_fixtures / "scripts/empty.js").string() + "'";

    const std::string refused[] = {
        "content " + site + " 9name " + cpp,
        "content " + site + " ns::bad-name " + cpp,
        "content " + site + " ns:: " + cpp,
        "content '" + (k_fixtures / "missing").string() + "' ns::name " + cpp,
        "text ns " + cpp + " 'bad name='" + script,
        "text ns " + cpp + " a=" + script + " a=" + script,
        "text ns " + cpp + " noequals",
        "text ns " + cpp + " a='" + (k_fixtures / "missing.js").string() + "'",
        "unknown",
    };
    for (const std::string& arguments : refused) {
        SCOPED_TRACE(arguments);
        EXPECT_NE(run_tool(arguments), 0);
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
    EXPECT_EQ(run_tool("content " + site + " a::b::name " + cpp), 0);
    EXPECT_FALSE(std::filesystem::is_empty(out));
    std::filesystem::remove_all(out);
}

}  // namespace
