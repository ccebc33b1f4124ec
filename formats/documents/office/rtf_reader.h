// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"
#include "formats/documents/common/loaded_text.h"
#include "formats/files/failure.h"
#include "formats/pictures/picture_settings.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <string_view>

namespace gdx::fmt {

struct RtfText {
    std::string codes;  // the text it could read
    Unmapped unmapped;
    Failure error;  // nothing failed when the document was read cleanly
    // Its PNG and JPEG pictures, each standing as a "_PIC" line; not yet decoded, so not yet
    // told from tracking pixels and ornaments (fmt::DocumentReaders::bookImages does that).
    std::vector<NamedImage> images;
    QStringList notes;  // the pictures left out and why
    int chapters = 0;   // the chapter commands made from its headings
};

// Reads the body text of an RTF document as calculator codes, and its pictures. With
// `chapters` Auto, its headings (paragraphs with an outline level) of the chapter level
// start chapters.
RtfText ReadRtf(std::string_view bytes, ChapterMode chapters = ChapterMode::None);

}  // namespace gdx::fmt
