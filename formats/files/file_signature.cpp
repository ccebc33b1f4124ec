// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/files/file_signature.h"

#include <QCoreApplication>

namespace gdx::fmt {
namespace {

// Binary formats have runs of NUL bytes (the high bytes of small numbers) in their first
// block; a text may hold a stray NUL, which is left to the reader to warn about.
constexpr std::size_t kNulWindow = 4096;
constexpr std::string_view kNulRun("\0\0", 2);

struct Signature {
    std::string_view start;  // the bytes at offset `at`
    std::size_t at;
    const char* kind;
};

// clang-format off
const Signature kSignatures[] = {
    {std::string_view("PK\x03\x04", 4), 0, QT_TRANSLATE_NOOP("FileKind", "a ZIP archive")},
    {std::string_view("PK\x05\x06", 4), 0, QT_TRANSLATE_NOOP("FileKind", "a ZIP archive")},
    {"%PDF-", 0, QT_TRANSLATE_NOOP("FileKind", "a PDF document")},
    {"\x89PNG\r\n\x1A\n", 0, QT_TRANSLATE_NOOP("FileKind", "a PNG image")},
    {"\xFF\xD8\xFF", 0, QT_TRANSLATE_NOOP("FileKind", "a JPEG image")},
    {"GIF87a", 0, QT_TRANSLATE_NOOP("FileKind", "a GIF image")},
    {"GIF89a", 0, QT_TRANSLATE_NOOP("FileKind", "a GIF image")},
    {std::string_view("II*\0", 4), 0, QT_TRANSLATE_NOOP("FileKind", "a TIFF image")},
    {std::string_view("MM\0*", 4), 0, QT_TRANSLATE_NOOP("FileKind", "a TIFF image")},
    {"WEBP", 8, QT_TRANSLATE_NOOP("FileKind", "a WebP image")},
    {"WAVE", 8, QT_TRANSLATE_NOOP("FileKind", "a sound file")},
    {"OggS", 0, QT_TRANSLATE_NOOP("FileKind", "a sound or video file")},
    {"fLaC", 0, QT_TRANSLATE_NOOP("FileKind", "a sound file")},
    {"\x7F"
     "ELF",
        0, QT_TRANSLATE_NOOP("FileKind", "a program")},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0,
        QT_TRANSLATE_NOOP("FileKind", "an old Microsoft Office document (.doc, .xls)")},
    {"\x1F\x8B", 0, QT_TRANSLATE_NOOP("FileKind", "a gzip archive")},
    {"\xFD"
     "7zXZ",
        0, QT_TRANSLATE_NOOP("FileKind", "an xz archive")},
    {"7z\xBC\xAF\x27\x1C", 0, QT_TRANSLATE_NOOP("FileKind", "a 7-Zip archive")},
    {"Rar!\x1A\x07", 0, QT_TRANSLATE_NOOP("FileKind", "a RAR archive")},
    {"BZh", 0, nullptr},  // bzip2 only with its block magic, checked below
};
// clang-format on

bool StartsAt(std::string_view bytes, std::size_t at, std::string_view start)
{
    return bytes.size() >= at + start.size() && bytes.substr(at, start.size()) == start;
}

QString Kind(const char* kind)
{
    return QCoreApplication::translate("FileKind", kind);
}

}  // namespace

QString BinaryKind(std::string_view bytes)
{
    for (const Signature& s : kSignatures) {
        if (s.at == 8 && !StartsAt(bytes, 0, "RIFF"))
            continue;  // RIFF names its kind at 8
        if (s.kind && StartsAt(bytes, s.at, s.start))
            return Kind(s.kind);
    }
    if (StartsAt(bytes, 0, "BZh") && StartsAt(bytes, 4, "1AY&SY"))
        return Kind(QT_TRANSLATE_NOOP("FileKind", "a bzip2 archive"));
    if (StartsAt(bytes, 0, "BM") && StartsAt(bytes, 6, std::string_view("\0\0\0\0", 4)))
        return Kind(QT_TRANSLATE_NOOP("FileKind", "a BMP image"));
    return {};
}

QString NulBinaryKind(std::string_view bytes)
{
    if (bytes.substr(0, kNulWindow).find(kNulRun) == std::string_view::npos)
        return {};
    if (StartsAt(bytes, 0, "MZ"))
        return Kind(QT_TRANSLATE_NOOP("FileKind", "a Windows program"));
    return Kind(QT_TRANSLATE_NOOP("FileKind", "binary data"));
}

// A compound file keeps its directory in 128-byte entries, each starting with its name in
// UTF-16 (little-endian, with its NUL) and holding the name's length in bytes at 64; the
// directory's sectors follow the 512-byte header, so every entry starts at a multiple of 128.
bool IsEncryptedOfficeDocument(std::string_view bytes)
{
    static constexpr std::string_view kName("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0\0\0", 34);
    static constexpr std::string_view kLength("\x22\0", 2);
    if (!StartsAt(bytes, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128)
        if (StartsAt(bytes, at, kName) && StartsAt(bytes, at + 64, kLength))
            return true;
    return false;
}

Failure PasswordProtected()
{
    return Failure::Because(Failure::Kind::Password,
        QCoreApplication::translate("LoadText", "the document is protected by a password"));
}

Failure NotText(const QString& kind)
{
    return Failure::Because(Failure::Kind::NotReadable,
        QCoreApplication::translate("LoadText",
            "it seems to be %1, not a text or a document "
            "that can be read")
            .arg(kind));
}

}  // namespace gdx::fmt
