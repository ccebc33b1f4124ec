// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/document_readers.h"

#include <gtest/gtest.h>

#include <string>

using namespace gdx::fmt;
using namespace std::string_literals;

namespace {

// Gives LoadText and OpenText byte strings without naming a format and checks how the content
// alone decides between reading and refusing them. Accepted bytes must come back as codes, and
// refused ones with a message that names their kind. The two entry points are then compared on NUL
// bytes, where OpenText is the stricter. Bytes builds input from a literal and a length, so NUL
// bytes inside it are kept.
std::string Bytes(const char* s, std::size_t n)
{
    return std::string(s, n);
}

TEST(LoadText, ToldByContent)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string codes;
    };
    // The UTF-16 rows follow their byte order mark: C0 03 in little endian is U+03C0, pi, which is
    // code 8C. The last row shows that the letters BM alone do not make a text an image.
    const Case cases[] = {
        {"RTF after a UTF-8 byte order mark", "\xEF\xBB\xBF{\\rtf1 a\\par}", "a\r\n"},
        {"UTF-16 little endian",
            Bytes("\xFF\xFE"
                  "a\0\xC0\x03\n\0",
                8),
            "a\x8C\r\n"},
        {"UTF-16 big endian", Bytes("\xFE\xFF\0a\0\n", 6), "a\r\n"},
        {"NUL bytes far into a text are no refusal", std::string(5000, 'x') + "\0\0"s,
            std::string(5000, 'x') + "\0\0"s},
        {"nor is a stray NUL early on", "one\0two"s, "one\0two"s},
        {"BM at the start of a text", "BMW and Audi\n", "BMW and Audi\r\n"},
    };
    for (const Case& c : cases) {
        const LoadedText loaded = LoadText(c.bytes);
        EXPECT_EQ(loaded.codes, c.codes) << c.name;
        EXPECT_FALSE(loaded.error.Failed()) << c.name << ": " << loaded.error.Message().toStdString();
    }
}

TEST(LoadText, RefusesWhatIsNotTextNamingWhatItSeemsToBe)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* kind;
    };
    const Case cases[] = {
        {"broken zip container", Bytes("PK\x03\x04\x14\0\0\0", 8), "damaged"},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "a PDF document"},
        {"PNG", Bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "a PNG image"},
        {"JPEG", "\xFF\xD8\xFF\xE0", "a JPEG image"},
        {"GIF", "GIF89a\x01", "a GIF image"},
        {"BMP", Bytes("BM\x36\x10\0\0\0\0\0\0", 10), "a BMP image"},
        {"WebP", "RIFF\x10\x20\x30\x40WEBPVP8 ", "a WebP image"},
        {"ELF program",
            Bytes("\x7F"
                  "ELF\x02\x01\x01\0",
                8),
            "a program"},
        {"old Word document", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "an old Microsoft Office document"},
        {"gzip", "\x1F\x8B\x08", "a gzip archive"},
    };
    for (const Case& c : cases) {
        const LoadedText loaded = LoadText(c.bytes);
        // A refused file gives no codes at all, unlike broken RTF, which keeps the text read so
        // far.
        EXPECT_TRUE(loaded.codes.empty()) << c.name;
        EXPECT_TRUE(loaded.error.Message().contains(QString::fromUtf8(c.kind)))
            << c.name << ": " << loaded.error.Message().toStdString();
    }
    // Open in the editor refuses runs of NUL bytes too; the batch tool reads them as codes.
    const Case nuls[] = {
        {"Windows program", Bytes("MZ\x90\0\x03\0\0\0", 8), "a Windows program"},
        {"NUL bytes early in a file", Bytes("abc\0\0\0def", 9), "binary data"},
    };
    for (const Case& c : nuls) {
        EXPECT_TRUE(OpenText(c.bytes).error.Message().contains(QString::fromUtf8(c.kind))) << c.name;
        EXPECT_FALSE(LoadText(c.bytes).error.Failed()) << c.name;
    }
    // A single NUL is still accepted by OpenText; the row above with three in a run is not.
    EXPECT_EQ(OpenText("one\0two"s).codes, "one\0two"s);
    // The file's signature outranks its NUL bytes, so the message names a PDF document and not
    // binary data.
    EXPECT_TRUE(
        OpenText(Bytes("%PDF-1.4\0\0", 10)).error.Message().contains(QStringLiteral("a PDF document")));
    // A Word document of today with a password is an old-style compound file holding its
    // encrypted package: it is refused for its password, and only an entry of the directory
    // (at a multiple of 128, with the name's length) names the package.
    const std::string utf16Name("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0\0\0", 34);
    // Builds 1024 bytes: the 8-byte signature of a compound file, zeros, and the name written over
    // them at the given offset. The length field stands 64 bytes into the entry and holds 0x22,
    // which is 34, the size of the name with its terminator. The offset must leave room for that
    // field inside the buffer.
    const auto compound = [&](std::size_t at) {
        std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(1024 - 8, '\0');
        bytes.replace(at, utf16Name.size(), utf16Name);
        bytes[at + 64] = '\x22';
        return bytes;
    };
    // 640 is 5 * 128, so the name starts a directory entry. 650 below is no multiple of 128, so
    // the same bytes there count as stray data and the file is reported as an old Office document.
    EXPECT_EQ(
        OpenText(compound(640)).error.Message(), QStringLiteral("The document is protected by a password."));
    EXPECT_TRUE(
        OpenText(compound(650)).error.Message().contains(QStringLiteral("an old Microsoft Office document")));
    // A kind the user asked for by name is read as asked.
    EXPECT_EQ(LoadText(Bytes("a\0b", 3), InputFormat::Ti).codes, Bytes("a\0b", 3));
}

}  // namespace
