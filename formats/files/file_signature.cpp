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

Failure NotText(const QString& kind)
{
    return Failure::Because(Failure::Kind::NotReadable,
        QCoreApplication::translate("LoadText",
            "it seems to be %1, not a text or a document "
            "that can be read")
            .arg(kind));
}

}  // namespace gdx::fmt
