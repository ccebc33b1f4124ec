// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/text_file.h"

#include "formats/calculator/calc_text_read.h"
#include "formats/files/file_signature.h"
#include "formats/charset/plain_text.h"
#include "formats/documents/rtf_reader.h"
#include "formats/documents/zip_document.h"

#include <QCoreApplication>

namespace gdx::fmt {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

LoadedText FromRtf(std::string_view bytes) {
    RtfText rtf = ReadRtf(bytes);
    return {std::move(rtf.codes), std::move(rtf.unmapped), std::move(rtf.error)};
}

// UTF-16 text, told by its byte order mark (it is full of NUL bytes otherwise).
bool IsUtf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

LoadedText FromUtf16(std::string_view bytes) {
    const bool little = bytes[0] == '\xFF';
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() / 2));
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(little ? a | b << 8 : a << 8 | b)));
    }
    Incoming incoming = UnicodeToCodes(text);
    return {std::move(incoming.codes), std::move(incoming.unmapped), {}, true};
}

bool IsZip(std::string_view bytes) { return bytes.starts_with("PK\x03\x04"); }

LoadedText FromCalcFile(std::string_view bytes, const QString& calcVar) {
    ChosenCalcText chosen = ChooseCalcText(bytes, calcVar);
    return {std::move(chosen.codes), {}, chosen.error.Message()};
}

}  // namespace

bool IsRtf(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    return bytes.starts_with("{\\rtf");
}

LoadedText OpenText(std::string_view bytes) {
    if (!IsRtf(bytes) && !IsUtf16(bytes) && !IsCalcFile(bytes) && BinaryKind(bytes).isEmpty())
        if (const QString kind = NulBinaryKind(bytes); !kind.isEmpty()) return {{}, {}, NotTextMessage(kind)};
    return LoadText(bytes);
}

LoadedText LoadText(std::string_view bytes, InputFormat format, const QString& calcVar) {
    if (format == InputFormat::Auto) {
        if (IsRtf(bytes)) return FromRtf(bytes);
        if (IsUtf16(bytes)) return FromUtf16(bytes);
        if (IsZip(bytes)) return ReadZipDocument(bytes);
        if (IsCalcFile(bytes)) return FromCalcFile(bytes, calcVar);
        if (const QString kind = BinaryKind(bytes); !kind.isEmpty())
            return {{}, {}, NotTextMessage(kind)};
    }
    LoadedText loaded;
    switch (format) {
    case InputFormat::Rtf:
        return FromRtf(bytes);
    case InputFormat::Calc:
        return FromCalcFile(bytes, calcVar);
    case InputFormat::Ti:
        loaded.codes.assign(bytes);
        break;
    case InputFormat::Auto:
    case InputFormat::Utf8: {
        DecodedText plain = DecodePlainText(bytes);
        if (!plain.utf8 && format == InputFormat::Utf8) {
            loaded.error = QStringLiteral("line %1 is not valid UTF-8").arg(plain.invalidLine);
            break;
        }
        loaded = {std::move(plain.codes), std::move(plain.unmapped), {}, true};
        break;
    }
    }
    return loaded;
}

}  // namespace gdx::fmt
