#include "content/content_type.hpp"

#include "tests/unit/content/brotli_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using content::content_type_for;
using content_test::bytes_of;

// ".bin" is typed "application/octet-stream" by extension, so any other
// answer for it came from sniffing.
std::string_view type_of(std::string_view bytes, std::string_view path = "file.bin") {
    const std::vector<std::uint8_t> data = bytes_of(bytes);
    return content_type_for(data, path);
}

std::string at_offset(std::size_t offset, std::string_view bytes, std::size_t total = 0) {
    std::string out(offset, '\0');
    out += bytes;
    if (out.size() < total) {
        out.resize(total, '\0');
    }
    return out;
}

// A ZIP local file header whose first member is "mimetype" stored as is.
std::string zip_with_mimetype(std::string_view mimetype) {
    std::string out = "PK\x03\x04"s;
    out += std::string(26, '\0');  // version, flags, method, times, sizes, name and extra lengths
    out += "mimetype";
    out += mimetype;
    return out;
}

struct SniffCase {
    std::string name;
    std::string bytes;
    std::string_view type;
};

TEST(Sniffing, HtmlRule) {
    const SniffCase cases[] = {
        {"doctype", "<!DOCTYPE html>", "text/html"},
        {"doctype lower case", "<!doctype HTML lang=en>", "text/html"},
        {"doctype with space", "<!DOCTYPE HTML >", "text/html"},
        {"doctype other", "<!DOCTYPE svg>", "application/octet-stream"},
        {"leading whitespace", " \t\n\r\f<html>", "text/html"},
        {"vertical tab not skipped", "\v<html>", "application/octet-stream"},
        {"byte order mark not skipped", "\xEF\xBB\xBF<html>", "application/octet-stream"},
        {"text before", "x<html>", "application/octet-stream"},
        {"tag at end", "<html", "application/octet-stream"},
        {"tag at end after space", "  <b", "application/octet-stream"},
        {"tag then letter", "<htmlx>", "application/octet-stream"},
        {"tag then slash", "<br/>", "application/octet-stream"},
        {"tag then newline", "<p\n>", "application/octet-stream"},
        {"<B then x", "<Bx>", "application/octet-stream"},
        {"<B", "<b>", "text/html"},
        {"<BR after <B fails", "<BR>", "text/html"},
        {"<BODY", "<Body class=x>", "text/html"},
        {"<HEAD", "<head>", "text/html"},
        {"<SCRIPT", "<script src=a.js>", "text/html"},
        {"<IFRAME", "<iframe>", "text/html"},
        {"<H1", "<h1>Title</h1>", "text/html"},
        {"<H2 is not one", "<h2>Title</h2>", "application/octet-stream"},
        {"<DIV", "<div>", "text/html"},
        {"<FONT", "<font>", "text/html"},
        {"<TABLE", "<TABLE>", "text/html"},
        {"<A", "<a href=x>", "text/html"},
        {"<ABBR is not one", "<abbr>", "application/octet-stream"},
        {"<STYLE", "<style>", "text/html"},
        {"<TITLE", "<title>", "text/html"},
        {"<P", "<p>", "text/html"},
        {"comment", "<!-- note -->", "text/html"},
        {"comment closed at once", "<!-->", "text/html"},
        {"comment then text", "<!--x-->", "application/octet-stream"},
        {"comment then dash", "<!---->", "application/octet-stream"},
        {"non-ASCII letter", "<\xC3\xA1>", "application/octet-stream"},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(type_of(c.bytes), c.type);
    }
}

TEST(Sniffing, SignaturesOfEachGroup) {
    const SniffCase cases[] = {
        {"ELF",
         "\x7F"
         "ELF\x02\x01\x01"s,
         "application/x-executable"},
        {"PE", "MZ\x90\x00"s, "application/vnd.microsoft.portable-executable"},
        {"Mach-O 64", "\xCF\xFA\xED\xFE\x07\x00"s, "application/x-mach-binary"},
        {"Mach-O big-endian", "\xFE\xED\xFA\xCE"s, "application/x-mach-binary"},
        {"WebAssembly",
         "\x00"
         "asm\x01\x00\x00\x00"s,
         "application/wasm"},
        {"EPUB", zip_with_mimetype("application/epub+zip"), "application/epub+zip"},
        {"MOBI", at_offset(60, "BOOKMOBI", 80), "application/x-mobipocket-ebook"},
        {"PNG", "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"s, "image/png"},
        {"JPEG", "\xFF\xD8\xFF\xE0\x00\x10JFIF"s, "image/jpeg"},
        {"GIF", "GIF89a\x01\x00"s, "image/gif"},
        {"WebP", "RIFF\x24\x00\x00\x00WEBPVP8 "s, "image/webp"},
        {"BMP", "BM\x36\x00"s, "image/bmp"},
        {"ICO", "\x00\x00\x01\x00\x01\x00"s, "image/vnd.microsoft.icon"},
        {"TIFF", "II*\x00\x08\x00"s, "image/tiff"},
        {"AVIF",
         "\x00\x00\x00\x1C"
         "ftypavif"s,
         "image/avif"},
        {"MP4",
         "\x00\x00\x00\x18"
         "ftypisom"s,
         "video/mp4"},
        {"QuickTime",
         "\x00\x00\x00\x14"
         "ftypqt  "s,
         "video/quicktime"},
        {"WebM", "\x1A\x45\xDF\xA3\x9F\x42\x86"s, "video/webm"},
        {"AVI",
         "RIFF\x00\x10\x00\x00"
         "AVI LIST"s,
         "video/x-msvideo"},
        {"MP3 with ID3", "ID3\x04\x00"s, "audio/mpeg"},
        {"MP3 frame, MPEG-1 layer III", "\xFF\xFB\x90\x64"s, "audio/mpeg"},
        {"MP3 frame, MPEG-2.5 layer III", "\xFF\xE3\x18"s, "audio/mpeg"},
        {"MPEG layer II frame is not MP3", "\xFF\xFD\x90"s, "application/octet-stream"},
        {"AAC ADTS", "\xFF\xF1\x50\x80"s, "audio/aac"},
        {"Ogg", "OggS\x00\x02"s, "audio/ogg"},
        {"FLAC", "fLaC\x00\x00\x00\x22"s, "audio/flac"},
        {"WAV", "RIFF\x24\x08\x00\x00WAVEfmt "s, "audio/wav"},
        {"AMR", "#!AMR\n\x3C"s, "audio/amr"},
        {"WOFF", "wOFF\x00\x01\x00\x00"s, "font/woff"},
        {"WOFF2", "wOF2\x00\x01\x00\x00"s, "font/woff2"},
        {"TrueType", "\x00\x01\x00\x00\x00\x0F"s, "font/ttf"},
        {"OpenType", "OTTO\x00\x0A"s, "font/otf"},
        {"PDF", "%PDF-1.7\n", "application/pdf"},
        {"RTF", "{\\rtf1\\ansi", "application/rtf"},
        {"OLE2", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00"s, "application/x-ole-storage"},
        {"ZIP", "PK\x03\x04\x14\x00"s, "application/zip"},
        {"empty ZIP", "PK\x05\x06"s, "application/zip"},
        {"GZIP", "\x1F\x8B\x08\x00"s, "application/gzip"},
        {"BZ2", "BZh91AY&SY", "application/x-bzip2"},
        {"7z", "7z\xBC\xAF\x27\x1C\x00\x04"s, "application/x-7z-compressed"},
        {"XZ",
         "\xFD"
         "7zXZ\x00\x00"s,
         "application/x-xz"},
        {"TAR", at_offset(257, "ustar", 512), "application/x-tar"},
        {"Zstandard", "\x28\xB5\x2F\xFD\x04"s, "application/zstd"},
        {"XML", "<?xml version=\"1.0\"?><a/>", "text/xml"},
        {"XML after whitespace is not", " <?xml version=\"1.0\"?>", "application/octet-stream"},
        {"shell", "#!/bin/sh\necho hi\n", "text/x-shellscript"},
        {"env", "#!/usr/bin/env python3\n", "text/x-shellscript"},
        {"shell, blank before the path", "#! \t/bin/sh\n", "text/x-shellscript"},
        {"shell, relative interpreter", "#!bash\n", "application/octet-stream"},
        {"shell, nothing after the blank", "#! ", "application/octet-stream"},
        {"shell, no interpreter", "#!", "application/octet-stream"},
        {"comment only", "# a comment\n", "application/octet-stream"},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(type_of(c.bytes), c.type);
    }
}

// Bytes shorter than a signature, or a signature that lies past the end,
// never match (run under the address sanitiser, a read past the end shows).
TEST(Sniffing, ShortContentMatchesNothingItDoesNotHold) {
    const SniffCase cases[] = {
        {"part of ELF",
         "\x7F"
         "EL"s,
         "application/x-executable"},
        {"part of PNG", "\x89PNG\r\n\x1A"s, "image/png"},
        {"TAR cut inside the magic", at_offset(257, "usta"), "application/x-tar"},
        {"ISO 9660 just short", at_offset(32769, "CD00"), "application/x-iso9660-image"},
        {"MOBI cut", at_offset(60, "BOOKMOB"), "application/x-mobipocket-ebook"},
        {"EPUB without the full mimetype", zip_with_mimetype("application/epub+zi"), "application/epub+zip"},
        {"WebP without its form type", "RIFF\x24\x00\x00\x00WEB"s, "image/webp"},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> exact = bytes_of(c.bytes);
        exact.shrink_to_fit();
        EXPECT_NE(content_type_for(exact, "file.bin"), c.type);
    }
}

// A file that carries the signatures of two groups gets the earlier group.
TEST(Sniffing, EarlierGroupWins) {
    std::string tar_of_html = "<html><body>page.html</body></html>";
    tar_of_html.resize(512, '\0');
    tar_of_html.replace(257, 5, "ustar");

    std::string tar_of_xml = "<?xml version=\"1.0\"?>";
    tar_of_xml.resize(512, '\0');
    tar_of_xml.replace(257, 5, "ustar");
    std::string elf_with_xml =
        "\x7F"
        "ELF<?xml"s;

    const SniffCase cases[] = {
        {"e-book before archive", zip_with_mimetype("application/epub+zip"), "application/epub+zip"},
        {"office document before archive", zip_with_mimetype("application/vnd.oasis.opendocument.text"),
         "application/vnd.oasis.opendocument.text"},
        {"other ZIP stays an archive", zip_with_mimetype("text/plain"), "application/zip"},
        {"archive before HTML", tar_of_html, "application/x-tar"},
        {"executable first", elf_with_xml, "application/x-executable"},
        {"image before video",
         "\x00\x00\x00\x1C"
         "ftypavif"s,
         "image/avif"},
        {"archive before XML", tar_of_xml, "application/x-tar"},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(type_of(c.bytes), c.type);
    }
}

struct PathCase {
    std::string_view path;
    std::string_view type;
};

// Plain text has no signature, so the path decides.
TEST(ContentTypeByExtension, TableAndItsEdges) {
    const PathCase cases[] = {
        {"a.css", "text/css"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"a.csv", "text/csv"},
        {"a.html", "text/html"},
        {"a.ico", "image/vnd.microsoft.icon"},
        {"a.js", "text/javascript"},
        {"a.mjs", "text/javascript"},
        {"a.json", "application/json"},
        {"a.jsonld", "application/ld+json"},
        {"a.mp4", "video/mp4"},
        {"a.bin", "application/octet-stream"},
        {"a.rtf", "application/rtf"},
        {"a.svg", "image/svg+xml"},
        {"a.txt", "text/plain"},
        {"a.CSS", "text/html"},
        {"a.Js", "text/html"},
        {"a.htm", "text/html"},
        {"a.xml", "text/html"},
        {"a.png", "text/html"},
        {"noextension", "text/html"},
        {"", "text/html"},
        {"a.", "text/html"},
        {"css", "text/css"},  // no ".": the whole path is the extension
        {"dir/json", "text/html"},
        {"archive.tar.json", "application/json"},
        {"dir.v2/file", "text/html"},  // after the last ".", slashes and all
        {".txt", "text/plain"},
        {"a.css/", "text/html"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(type_of("plain words, no signature", c.path), c.type);
    }
}

TEST(ContentTypeFor, SvgPathDecidesOverContent) {
    EXPECT_EQ(type_of("<!DOCTYPE html><p>page</p>", "logo.svg"), "image/svg+xml");
    EXPECT_EQ(type_of("\x89PNG\r\n\x1A\n"s, "dir/logo.svg"), "image/svg+xml");
    EXPECT_EQ(type_of("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "logo.svg"), "image/svg+xml");
    // Only the exact lower-case ending is the SVG rule; otherwise sniffing wins.
    EXPECT_EQ(type_of("<!DOCTYPE html><p>page</p>", "logo.SVG"), "text/html");
    EXPECT_EQ(type_of("\x89PNG\r\n\x1A\n"s, "logo.svg.png"), "image/png");
    EXPECT_EQ(type_of("<!DOCTYPE html>", "svg"), "text/html");
    EXPECT_EQ(type_of("just text", "svg"), "image/svg+xml");
}

TEST(ContentTypeFor, SniffedPlainTextFallsThroughToTheExtension) {
    EXPECT_EQ(type_of("", "a.css"), "text/css");
    EXPECT_EQ(type_of("\xEF\xBB\xBF"
                      "body { color: red }"s,
                      "site.css"),
              "text/css");
    EXPECT_EQ(type_of("\xEF\xBB\xBF"
                      "hello"s,
                      "notes.zzz"),
              "text/html");
    EXPECT_EQ(type_of("\xFF\xFE{\x00}\x00"s, "data.json"), "application/json");
    EXPECT_EQ(type_of("\xFE\xFF\x00{"s, "data.txt"), "text/plain");
    // Matches other than plain text are final, whatever the extension says.
    EXPECT_EQ(type_of("<?xml version=\"1.0\"?>", "feed.json"), "text/xml");
    EXPECT_EQ(type_of("<!DOCTYPE html>", "app.js"), "text/html");
}

}  // namespace
