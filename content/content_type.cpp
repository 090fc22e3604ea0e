#include "content/content_type.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace content {

namespace {

using namespace std::string_view_literals;

// Sniffing tries the groups in this order; the first signature that matches wins.
enum class Group : std::uint8_t { executable, ebook, image, video, audio, font, office, archive, text };

struct Pattern {
    std::size_t offset;
    std::string_view bytes;  // empty: no pattern
    std::string_view mask;   // empty: compare exactly; else bytes must equal content & mask
};

using Rule = bool (*)(std::span<const std::uint8_t>);

struct Signature {
    Group group;
    std::string_view type;
    Pattern first;
    Pattern second;
    Rule rule;  // used instead of the patterns when set
};

constexpr Pattern at(std::size_t offset, std::string_view bytes) { return Pattern{offset, bytes, {}}; }
constexpr Pattern masked(std::string_view bytes, std::string_view mask) { return Pattern{0, bytes, mask}; }

constexpr Signature sig(Group group, std::string_view type, Pattern first, Pattern second = Pattern{0, {}, {}}) {
    return Signature{group, type, first, second, nullptr};
}
constexpr Signature by_rule(Group group, std::string_view type, Rule rule) {
    return Signature{group, type, Pattern{0, {}, {}}, Pattern{0, {}, {}}, rule};
}

bool matches(std::span<const std::uint8_t> content, const Pattern& pattern) {
    if (pattern.bytes.empty()) {
        return true;
    }
    if (pattern.offset > content.size() || content.size() - pattern.offset < pattern.bytes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
        std::uint8_t byte = content[pattern.offset + i];
        if (!pattern.mask.empty()) {
            byte = static_cast<std::uint8_t>(byte & static_cast<std::uint8_t>(pattern.mask[i]));
        }
        if (byte != static_cast<std::uint8_t>(pattern.bytes[i])) {
            return false;
        }
    }
    return true;
}

std::uint8_t ascii_upper(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

// After optional leading whitespace, one of these tags, ASCII case ignored,
// then a space or ">" that must be there: "<B" alone does not make "<Bx" HTML.
bool is_html(std::span<const std::uint8_t> content) {
    static constexpr std::array<std::string_view, 17> k_tags = {
        "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
        "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--"};
    std::size_t start = 0;
    while (start < content.size() && (content[start] == '\t' || content[start] == '\n' || content[start] == '\f' ||
                                      content[start] == '\r' || content[start] == ' ')) {
        ++start;
    }
    const std::span<const std::uint8_t> rest = content.subspan(start);
    for (std::string_view tag : k_tags) {
        if (rest.size() <= tag.size()) {
            continue;  // the terminating byte must exist
        }
        bool same = true;
        for (std::size_t i = 0; i < tag.size() && same; ++i) {
            same = ascii_upper(rest[i]) == static_cast<std::uint8_t>(tag[i]);
        }
        if (same && (rest[tag.size()] == ' ' || rest[tag.size()] == '>')) {
            return true;
        }
    }
    return false;
}

// An interpreter line naming its interpreter by absolute path: "#!", then
// any spaces or tabs (the kernel allows "#! /bin/sh"), then "/".
bool is_shell_script(std::span<const std::uint8_t> content) {
    if (content.size() < 3 || content[0] != '#' || content[1] != '!') {
        return false;
    }
    std::size_t i = 2;
    while (i < content.size() && (content[i] == ' ' || content[i] == '\t')) {
        ++i;
    }
    return i < content.size() && content[i] == '/';
}

// Signatures, grouped in sniffing order. Where each is published:
//  ELF: System V ABI / TIS ELF 1.2, e_ident. PE: Microsoft "PE Format", MS-DOS
//  stub "MZ" (IANA vnd.microsoft.portable-executable). Mach-O: Apple
//  <mach-o/loader.h> MH_MAGIC, MH_CIGAM, MH_MAGIC_64, MH_CIGAM_64. WebAssembly:
//  WebAssembly Core standard, binary module magic (IANA application/wasm).
//  SQLite: "Database File Format" 1.3 (IANA vnd.sqlite3).
//  EPUB: EPUB 3 OCF, the "mimetype" file stored first, uncompressed, no extra
//  field, so its content starts at 38 of the ZIP local header (IANA epub+zip).
//  MOBI: Palm Database header, type and creator "BOOKMOBI" at 60.
//  PNG: ISO/IEC 15948 (W3C PNG) 5.2. JPEG: ITU-T T.81 SOI marker and the next
//  marker's 0xFF. GIF: the GIF89a header. WebP: RFC 9649 (RIFF "WEBP"). BMP:
//  Microsoft BITMAPFILEHEADER "BM". ICO: Microsoft ICONDIR (reserved 0, type 1).
//  TIFF: TIFF 6.0 section 2 (RFC 3302). AVIF: AV1 Image File Format brand.
//  HEIC: ISO/IEC 23008-12 brands. JPEG XL: ISO/IEC 18181-2 codestream and
//  container. PSD: Adobe Photoshop File Format "8BPS".
//  QuickTime: Apple QuickTime File Format brand "qt  ". 3GP: 3GPP TS 26.244
//  brands. MP4: ISO/IEC 14496-12 "ftyp" box. WebM: RFC 8794 EBML header
//  (Matroska, RFC 9559, shares it). AVI: Microsoft RIFF "AVI ". MPEG:
//  ISO/IEC 13818-1 pack start, ISO/IEC 11172-2 sequence header. FLV: Adobe FLV
//  v10.1 annex E. ASF: Microsoft ASF header object GUID.
//  MP3: ID3v2.4 structure 3.1; ISO/IEC 11172-3 frame header, 11 sync bits and
//  layer III. AAC: ISO/IEC 13818-7 ADTS, 12 sync bits and layer 0. Ogg: RFC 3533
//  (RFC 5334). FLAC: RFC 9639. WAV: Microsoft RIFF "WAVE" (RFC 2361). AIFF:
//  Apple AIFF 1.3 "FORM"/"AIFF". MIDI: Standard MIDI Files 1.0 "MThd". AMR:
//  RFC 4867 section 5. AU: Sun ".snd" (audio/basic).
//  WOFF: W3C WOFF 1.0 and WOFF 2.0 (RFC 8081). TrueType/OpenType: the OpenType format,
//  sfntVersion 0x00010000 and "OTTO", collections "ttcf" (RFC 8081).
//  PDF: ISO 32000-2 7.5.2 (RFC 8118). RTF: Microsoft RTF 1.9.1 "{\rtf".
//  OLE2 compound file (doc, xls, ppt): [MS-CFB] 2.2 header signature. ODF: OASIS
//  OpenDocument 1.3 part 2, "mimetype" first in the package. PostScript: Adobe
//  DSC 3.0 "%!PS".
//  ZIP: PKWARE APPNOTE 4.3.7, 4.3.16, 8.5.3. GZIP: RFC 1952 2.3.1 (RFC 6713).
//  BZ2: bzip2 stream header "BZh". 7z: 7-Zip 7zFormat.txt. XZ: XZ File Format
//  1.1.0 2.1.1.1. TAR: POSIX.1-2017 pax, ustar magic at 257. RAR: RAR 5.0 and
//  4.x marker (IANA vnd.rar). Zstandard: RFC 8878 3.1.1. LZ4: LZ4 Frame Format
//  magic. ar: System V ar "!<arch>\n". CAB: [MS-CAB] "MSCF". compress: the
//  LZW ".Z" magic 1F 9D. ISO 9660: ECMA-119 8.4, "CD001" of the first volume
//  descriptor at 32769.
//  XML: XML 1.0 2.8, the declaration opens the document. Byte order marks:
//  Unicode 23.8.
constexpr std::array k_signatures = {
    // Executables and other binaries
    sig(Group::executable, "application/x-executable",
        at(0,
           "\x7F"
           "ELF"sv)),
    sig(Group::executable, "application/vnd.microsoft.portable-executable", at(0, "MZ"sv)),
    sig(Group::executable, "application/x-mach-binary", at(0, "\xFE\xED\xFA\xCE"sv)),
    sig(Group::executable, "application/x-mach-binary", at(0, "\xFE\xED\xFA\xCF"sv)),
    sig(Group::executable, "application/x-mach-binary", at(0, "\xCE\xFA\xED\xFE"sv)),
    sig(Group::executable, "application/x-mach-binary", at(0, "\xCF\xFA\xED\xFE"sv)),
    sig(Group::executable, "application/wasm",
        at(0,
           "\x00"
           "asm"sv)),
    sig(Group::executable, "application/vnd.sqlite3", at(0, "SQLite format 3\x00"sv)),
    // E-books
    sig(Group::ebook, "application/epub+zip", at(0, "PK\x03\x04"sv), at(30, "mimetypeapplication/epub+zip"sv)),
    sig(Group::ebook, "application/x-mobipocket-ebook", at(60, "BOOKMOBI"sv)),
    // Images
    sig(Group::image, "image/png", at(0, "\x89PNG\r\n\x1A\n"sv)),
    sig(Group::image, "image/jpeg", at(0, "\xFF\xD8\xFF"sv)),
    sig(Group::image, "image/gif", at(0, "GIF87a"sv)),
    sig(Group::image, "image/gif", at(0, "GIF89a"sv)),
    sig(Group::image, "image/webp", at(0, "RIFF"sv), at(8, "WEBP"sv)),
    sig(Group::image, "image/bmp", at(0, "BM"sv)),
    sig(Group::image, "image/vnd.microsoft.icon", at(0, "\x00\x00\x01\x00"sv)),
    sig(Group::image, "image/tiff", at(0, "II*\x00"sv)),
    sig(Group::image, "image/tiff", at(0, "MM\x00*"sv)),
    sig(Group::image, "image/avif", at(4, "ftypavif"sv)),
    sig(Group::image, "image/heic", at(4, "ftypheic"sv)),
    sig(Group::image, "image/heic", at(4, "ftypheix"sv)),
    sig(Group::image, "image/jxl", at(0, "\x00\x00\x00\x0CJXL \r\n\x87\n"sv)),
    sig(Group::image, "image/jxl", at(0, "\xFF\x0A"sv)),
    sig(Group::image, "image/vnd.adobe.photoshop", at(0, "8BPS"sv)),
    // Video
    sig(Group::video, "video/quicktime", at(4, "ftypqt  "sv)),
    sig(Group::video, "video/3gpp", at(4, "ftyp3gp"sv)),
    sig(Group::video, "video/mp4", at(4, "ftyp"sv)),
    sig(Group::video, "video/webm", at(0, "\x1A\x45\xDF\xA3"sv)),
    sig(Group::video, "video/x-msvideo", at(0, "RIFF"sv), at(8, "AVI "sv)),
    sig(Group::video, "video/mpeg", at(0, "\x00\x00\x01\xBA"sv)),
    sig(Group::video, "video/mpeg", at(0, "\x00\x00\x01\xB3"sv)),
    sig(Group::video, "video/x-flv", at(0, "FLV\x01"sv)),
    sig(Group::video, "video/x-ms-asf", at(0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv)),
    // Audio
    sig(Group::audio, "audio/mpeg", at(0, "ID3"sv)),
    sig(Group::audio, "audio/mpeg", masked("\xFF\xE2"sv, "\xFF\xE6"sv)),
    sig(Group::audio, "audio/aac", masked("\xFF\xF0"sv, "\xFF\xF6"sv)),
    sig(Group::audio, "audio/ogg", at(0, "OggS\x00"sv)),
    sig(Group::audio, "audio/flac", at(0, "fLaC"sv)),
    sig(Group::audio, "audio/wav", at(0, "RIFF"sv), at(8, "WAVE"sv)),
    sig(Group::audio, "audio/aiff", at(0, "FORM"sv), at(8, "AIFF"sv)),
    sig(Group::audio, "audio/midi", at(0, "MThd"sv)),
    sig(Group::audio, "audio/amr", at(0, "#!AMR\n"sv)),
    sig(Group::audio, "audio/basic", at(0, ".snd"sv)),
    // Fonts
    sig(Group::font, "font/woff", at(0, "wOFF"sv)),
    sig(Group::font, "font/woff2", at(0, "wOF2"sv)),
    sig(Group::font, "font/ttf", at(0, "\x00\x01\x00\x00"sv)),
    sig(Group::font, "font/otf", at(0, "OTTO"sv)),
    sig(Group::font, "font/collection", at(0, "ttcf"sv)),
    // Office documents
    sig(Group::office, "application/pdf", at(0, "%PDF-"sv)),
    sig(Group::office, "application/rtf", at(0, "{\\rtf"sv)),
    sig(Group::office, "application/x-ole-storage", at(0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)),
    sig(Group::office, "application/vnd.oasis.opendocument.text", at(0, "PK\x03\x04"sv),
        at(30, "mimetypeapplication/vnd.oasis.opendocument.text"sv)),
    sig(Group::office, "application/vnd.oasis.opendocument.spreadsheet", at(0, "PK\x03\x04"sv),
        at(30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"sv)),
    sig(Group::office, "application/vnd.oasis.opendocument.presentation", at(0, "PK\x03\x04"sv),
        at(30, "mimetypeapplication/vnd.oasis.opendocument.presentation"sv)),
    sig(Group::office, "application/postscript", at(0, "%!PS"sv)),
    // Archives
    sig(Group::archive, "application/zip", at(0, "PK\x03\x04"sv)),
    sig(Group::archive, "application/zip", at(0, "PK\x05\x06"sv)),
    sig(Group::archive, "application/zip", at(0, "PK\x07\x08"sv)),
    sig(Group::archive, "application/gzip", at(0, "\x1F\x8B\x08"sv)),
    sig(Group::archive, "application/x-bzip2", at(0, "BZh"sv)),
    sig(Group::archive, "application/x-7z-compressed", at(0, "7z\xBC\xAF\x27\x1C"sv)),
    sig(Group::archive, "application/x-xz",
        at(0,
           "\xFD"
           "7zXZ\x00"sv)),
    sig(Group::archive, "application/x-tar", at(257, "ustar"sv)),
    sig(Group::archive, "application/vnd.rar", at(0, "Rar!\x1A\x07"sv)),
    sig(Group::archive, "application/zstd", at(0, "\x28\xB5\x2F\xFD"sv)),
    sig(Group::archive, "application/x-lz4", at(0, "\x04\x22\x4D\x18"sv)),
    sig(Group::archive, "application/x-archive", at(0, "!<arch>\n"sv)),
    sig(Group::archive, "application/vnd.ms-cab-compressed", at(0, "MSCF"sv)),
    sig(Group::archive, "application/x-compress", at(0, "\x1F\x9D"sv)),
    sig(Group::archive, "application/x-iso9660-image", at(32769, "CD001"sv)),
    // Text, last: HTML, then XML, then shell scripts, then plain text by its byte order mark
    by_rule(Group::text, "text/html", is_html),
    sig(Group::text, "text/xml", at(0, "<?xml"sv)),
    by_rule(Group::text, "text/x-shellscript", is_shell_script),
    sig(Group::text, "text/plain", at(0, "\xEF\xBB\xBF"sv)),
    sig(Group::text, "text/plain", at(0, "\xFE\xFF"sv)),
    sig(Group::text, "text/plain", at(0, "\xFF\xFE"sv)),
};

// One pass over the table keeps the group order only while the table is
// written in that order.
static_assert(std::is_sorted(k_signatures.begin(), k_signatures.end(),
                             [](const Signature& a, const Signature& b) { return a.group < b.group; }));

constexpr bool masks_fit() {
    for (const Signature& signature : k_signatures) {
        for (const Pattern& pattern : {signature.first, signature.second}) {
            if (!pattern.mask.empty() && pattern.mask.size() != pattern.bytes.size()) {
                return false;
            }
        }
    }
    return true;
}
static_assert(masks_fit());

struct ExtensionType {
    std::string_view extension;
    std::string_view type;
};

constexpr std::array k_extension_types = {
    ExtensionType{"css", "text/css"},
    ExtensionType{"less", "text/css"},
    ExtensionType{"sass", "text/css"},
    ExtensionType{"styl", "text/css"},
    ExtensionType{"csv", "text/csv"},
    ExtensionType{"html", "text/html"},
    ExtensionType{"ico", "image/vnd.microsoft.icon"},
    ExtensionType{"js", "text/javascript"},
    ExtensionType{"mjs", "text/javascript"},
    ExtensionType{"json", "application/json"},
    ExtensionType{"jsonld", "application/ld+json"},
    ExtensionType{"mp4", "video/mp4"},
    ExtensionType{"bin", "application/octet-stream"},
    ExtensionType{"rtf", "application/rtf"},
    ExtensionType{"svg", "image/svg+xml"},
    ExtensionType{"txt", "text/plain"},
};

constexpr std::string_view k_default_type = "text/html";

}  // namespace

std::string_view sniffed_content_type(std::span<const std::uint8_t> content) {
    for (const Signature& signature : k_signatures) {
        const bool hit = signature.rule != nullptr
                             ? signature.rule(content)
                             : matches(content, signature.first) && matches(content, signature.second);
        if (hit) {
            return signature.type;
        }
    }
    return {};
}

std::string_view content_type_by_extension(std::string_view path) {
    // A path without "." is its own extension.
    const std::size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    for (const ExtensionType& entry : k_extension_types) {
        if (entry.extension == extension) {
            return entry.type;
        }
    }
    return k_default_type;
}

std::string_view content_type_for(std::span<const std::uint8_t> content, std::string_view path) {
    if (path.ends_with(".svg")) {
        return content_type_by_extension(path);
    }
    const std::string_view sniffed = sniffed_content_type(content);
    if (sniffed.empty() || sniffed == "text/plain") {
        return content_type_by_extension(path);
    }
    return sniffed;
}

}  // namespace content
