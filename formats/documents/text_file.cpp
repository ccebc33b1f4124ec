// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/text_file.h"

#include "formats/calculator/calc_text_read.h"
#include "formats/files/file_signature.h"
#include "formats/charset/plain_text.h"
#include "formats/documents/common/picture_lines.h"
#include "formats/documents/office/rtf_reader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace gdx::fmt {
namespace {

// Recognises what kind of document a run of bytes holds and turns it into calculator codes. The
// IsX tests look only at the leading bytes; LoadText tries them in a fixed order and hands the
// bytes to the matching FromX function or to a callback in DocumentReaders. OpenText sits in front
// of LoadText: it refuses more binary input, lets the file name choose Markdown and works out the
// folder for images. No state is kept between calls, and failures travel back in the returned
// LoadedText.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

LoadedText FromRtf(std::string_view bytes, const DocumentReaders& readers, ChapterMode chapters)
{
    // The result is moved over piece by piece, so a failed read still returns the codes, images
    // and notes gathered before it, along with the error.
    RtfText rtf = ReadRtf(bytes, chapters);
    LoadedText loaded {std::move(rtf.codes), std::move(rtf.unmapped), std::move(rtf.error)};
    loaded.chapters = rtf.chapters;
    loaded.images = std::move(rtf.images);
    loaded.notes = std::move(rtf.notes);
    // Images of a failed document are left unchecked, as the error already decides the outcome.
    if (loaded.error.Failed() || loaded.images.empty())
        return loaded;
    if (readers.bookImages)
        readers.bookImages(loaded);  // only a document with pictures needs the image readers
    else
        LeaveOutImages(loaded, QCoreApplication::translate("TextFile", "no reader of images was given"));
    return loaded;
}

// UTF-16 text, told by its byte order mark (it is full of NUL bytes otherwise).
bool IsUtf16(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

LoadedText FromUtf16(std::string_view bytes)
{
    // Relies on IsUtf16 having matched: the first byte alone then tells the byte order, and the
    // text starts at index 2.
    const bool little = bytes[0] == '\xFF';
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() / 2));
    // Takes whole pairs only, so an odd last byte is dropped. Little-endian 41 00 gives 0x00 << 8
    // | 0x41 = 0x0041; big-endian 00 41 gives the same unit. Surrogate halves are appended one
    // after the other and form their pair in the QString.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(little ? a | b << 8 : a << 8 | b)));
    }
    Incoming incoming = UnicodeToCodes(text);
    return {std::move(incoming.codes), std::move(incoming.unmapped), {}, 0, true};
}

bool IsZip(std::string_view bytes)
{
    return bytes.starts_with("PK\x03\x04");
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Only `bytes` is lowered, so `start` must be given in lower case or it never matches.
bool StartsWithNoCase(std::string_view bytes, std::string_view start)
{
    if (bytes.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(bytes[i])) != start[i])
            return false;
    return true;
}

// Skips white space and comments in front of a page's first tag.
std::string_view PageStart(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    // The bound stops a long run of comments from being walked in full; after the sixteenth, the
    // rest is returned as it stands.
    for (int comments = 0; comments < 16; ++comments) {
        while (!bytes.empty() && IsSpace(bytes.front()))
            bytes.remove_prefix(1);
        if (!bytes.starts_with("<!--"))
            break;
        // The search starts behind the four characters of "<!--", so its own dashes cannot close
        // it. In "<!--a--><html" the end is found at 5 and 8 bytes go, leaving "<html".
        const std::size_t end = bytes.find("-->", 4);
        // An unclosed comment yields an empty view, which matches no page start.
        if (end == std::string_view::npos)
            return {};
        bytes.remove_prefix(end + 3);
    }
    return bytes;
}

LoadedText FromCalcFile(std::string_view bytes, const QString& calcVar)
{
    ChosenCalcText chosen = ChooseCalcText(bytes, calcVar);
    return {std::move(chosen.codes), {}, chosen.error};
}

}  // namespace

bool IsHtml(std::string_view bytes)
{
    // Only the first 4096 bytes count: a tag or XHTML namespace that comes later does not make the
    // bytes a page.
    bytes = PageStart(bytes.substr(0, 4096));
    if (StartsWithNoCase(bytes, "<!doctype html") || StartsWithNoCase(bytes, "<html"))
        return true;
    return bytes.starts_with("<?xml") && bytes.find("http://www.w3.org/1999/xhtml") != std::string_view::npos;
}

bool IsMarkdownName(const QString& fileName)
{
    return fileName.endsWith(QLatin1StringView(".md"), Qt::CaseInsensitive) ||
        fileName.endsWith(QLatin1StringView(".markdown"), Qt::CaseInsensitive);
}

InputFormat FormatByName(std::string_view bytes, const QString& fileName)
{
    // What tells itself by its content is read as that, whatever the name says.
    if (!IsMarkdownName(fileName) || IsRtf(bytes) || IsUtf16(bytes) || IsHtml(bytes) || IsZip(bytes) ||
        IsCalcFile(bytes) || !BinaryKind(bytes).isEmpty())
        return InputFormat::Auto;
    return InputFormat::Markdown;
}

bool IsRtf(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    return bytes.starts_with("{\\rtf");
}

LoadedText OpenText(std::string_view bytes, const DocumentReaders& readers, const QString& fileName)
{
    // UTF-16 text and calculator files may rightly hold NUL bytes, so the NUL test runs only on
    // bytes that no earlier test has claimed.
    if (!IsRtf(bytes) && !IsUtf16(bytes) && !IsCalcFile(bytes) && BinaryKind(bytes).isEmpty())
        if (const QString kind = NulBinaryKind(bytes); !kind.isEmpty())
            return {{}, {}, NotText(kind)};
    const QString folder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    return LoadText(bytes, readers, FormatByName(bytes, fileName), {}, ChapterMode::Auto, folder);
}

LoadedText LoadText(std::string_view bytes, const DocumentReaders& readers, InputFormat format,
    const QString& calcVar, ChapterMode chapters, const QString& folder)
{
    // Order matters here: the refusals come last, so a ZIP document reaches its reader first and
    // an encrypted office document gets the password message, not the general one. A format given
    // explicitly skips all these tests.
    if (format == InputFormat::Auto) {
        if (IsRtf(bytes))
            return FromRtf(bytes, readers, chapters);
        if (IsUtf16(bytes))
            return FromUtf16(bytes);
        if (IsHtml(bytes))
            return readers.html(bytes, chapters, folder);
        if (IsZip(bytes))
            return readers.zipDocument(bytes, chapters);
        if (IsCalcFile(bytes))
            return FromCalcFile(bytes, calcVar);
        if (IsEncryptedOfficeDocument(bytes))
            return {{}, {}, PasswordProtected()};
        if (const QString kind = BinaryKind(bytes); !kind.isEmpty())
            return {{}, {}, NotText(kind)};
    }
    LoadedText loaded;
    switch (format) {
    case InputFormat::Rtf:
        return FromRtf(bytes, readers, chapters);
    case InputFormat::Calc:
        return FromCalcFile(bytes, calcVar);
    case InputFormat::Html:
        return readers.html(bytes, chapters, folder);
    case InputFormat::Markdown:
        return readers.markdown(bytes, chapters, folder);
    case InputFormat::Ti:
        // The bytes are taken as codes unchanged, with no decoding and nothing reported as
        // unmapped.
        loaded.codes.assign(bytes);
        break;
    // Auto arrives here when no test above matched. It accepts text that is not valid UTF-8 as
    // DecodePlainText decoded it, while an explicit Utf8 fails and names the offending line.
    case InputFormat::Auto:
    case InputFormat::Utf8: {
        DecodedText plain = DecodePlainText(bytes);
        if (!plain.utf8 && format == InputFormat::Utf8) {
            loaded.error = Failure::Because(Failure::Kind::NotReadable,
                QCoreApplication::translate("TextFile", "line %1 is not valid UTF-8").arg(plain.invalidLine));
            break;
        }
        loaded = {std::move(plain.codes), std::move(plain.unmapped), {}, 0, true};
        break;
    }
    }
    return loaded;
}

}  // namespace gdx::fmt
