/*
 * Helpers that turn names and raw bytes into C++ source text, plus the embedder's file reading and
 * writing. The identifier checks guard names that get pasted into generated code. The literal and
 * initialiser writers reproduce bytes exactly, and write_file publishes output with a rename.
 */
#include "tools/embed/cpp_emit.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace embed {

namespace {

constexpr char k_hex[] = "0123456789abcdef";

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_identifier(std::string_view text) {
    if (text.empty() || !is_alpha(text.front())) {
        return false;
    }
    for (char c : text) {
        if (!is_alpha(c) && !is_digit(c)) {
            return false;
        }
    }
    return true;
}

// Each "::"-separated piece must be an identifier, so "a::", "::a", "a:::b" and an empty name all
// return an empty vector, which callers treat as failure.
std::vector<std::string> split_qualified_name(std::string_view name) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t separator = name.find("::");
        const std::string_view part = name.substr(0, separator);
        if (!is_identifier(part)) {
            return {};
        }
        parts.emplace_back(part);
        if (separator == std::string_view::npos) {
            return parts;
        }
        name.remove_prefix(separator + 2);
    }
}

std::string string_literal(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Escapes always use three octal digits, and an octal escape takes at most three, so a
        // following digit is never absorbed. Byte 0x0A then '7' becomes \0127, read as \012 and 7.
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out.push_back(c);
        } else {
            out.push_back('\\');
            out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
            out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
            out.push_back(static_cast<char>('0' + (byte & 7)));
        }
    }
    out.push_back('"');
    return out;
}

std::string uint8_initialisers(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Roughly six characters per value plus the extra indent and newline per line of sixteen; this
    // is only a capacity hint.
    out.reserve(bytes.size() * 6 + bytes.size() / 16 * 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += i % 16 == 0 ? "    " : " ";
        out += "0x";
        out.push_back(k_hex[bytes[i] >> 4]);
        out.push_back(k_hex[bytes[i] & 15]);
        out += ',';
        // A newline follows every sixteenth value and the last one, so 17 bytes give one full line
        // and one line holding a single value. Empty input gives an empty string.
        if (i % 16 == 15 || i + 1 == bytes.size()) {
            out += '\n';
        }
    }
    return out;
}

std::string char_initialisers(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 8 + bytes.size() / 16 * 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += i % 16 == 0 ? "    " : " ";
        out += "'\\x";
        out.push_back(k_hex[bytes[i] >> 4]);
        out.push_back(k_hex[bytes[i] & 15]);
        out += "',";
        if (i % 16 == 15 || i + 1 == bytes.size()) {
            out += '\n';
        }
    }
    return out;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    // The size is taken up front and exactly that many bytes are read. A file that comes up short
    // throws at the gcount check.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!in || error) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    // Called without an error_code, std::filesystem::rename throws on failure, and main reports
    // the exception.
    std::filesystem::rename(partial, path);
}

}  // namespace embed
