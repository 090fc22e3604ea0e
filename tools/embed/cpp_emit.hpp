#pragma once

// Small pieces for writing C++ source text that reproduces arbitrary bytes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace embed {

// A C++ identifier: a letter or "_", then letters, digits or "_".
bool is_identifier(std::string_view text);

// "a::b::c" split at "::"; empty when any part is not an identifier.
std::vector<std::string> split_qualified_name(std::string_view name);

// A string literal holding exactly these bytes: printable ASCII as itself,
// everything else (and '"', '\\') as a three-digit octal escape.
std::string string_literal(std::string_view bytes);

// Initialiser lines for an array of std::uint8_t, sixteen values a line.
std::string uint8_initialisers(std::span<const std::uint8_t> bytes);

// Initialiser lines for an array of char, each byte as '\xHH', so that every
// value survives whatever the signedness of char.
std::string char_initialisers(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

// Writes next to the target and renames, so an interrupted run leaves no
// half-written source behind for the next build to compile.
void write_file(const std::filesystem::path& path, std::string_view text);

}  // namespace embed
