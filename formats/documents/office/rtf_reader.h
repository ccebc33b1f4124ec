// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"
#include "formats/files/failure.h"

#include <QString>
#include <string_view>

namespace gdx::fmt {

struct RtfText {
    std::string codes;  // the text it could read
    Unmapped unmapped;
    Failure error;  // nothing failed when the document was read cleanly
};

// Reads the body text of an RTF document as calculator codes.
RtfText ReadRtf(std::string_view bytes);

}  // namespace gdx::fmt
