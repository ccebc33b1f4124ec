// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/text_file.h"

#include "formats/plain_text.h"
#include "formats/rtf_reader.h"

namespace gdx::fmt {

LoadedText LoadText(std::string_view bytes, InputFormat format) {
    LoadedText loaded;
    if (format == InputFormat::Auto && bytes.starts_with("{\\rtf")) format = InputFormat::Rtf;
    switch (format) {
    case InputFormat::Rtf: {
        RtfText rtf = ReadRtf(bytes);
        loaded = {std::move(rtf.codes), std::move(rtf.unmapped), std::move(rtf.error)};
        break;
    }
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
        loaded = {std::move(plain.codes), std::move(plain.unmapped), {}};
        break;
    }
    }
    return loaded;
}

}  // namespace gdx::fmt
