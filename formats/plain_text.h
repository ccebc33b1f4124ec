// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset.h"

#include <string_view>

namespace gdx::fmt {

struct DecodedText {
    std::string codes;
    Unmapped unmapped;
    bool utf8 = false;  // false: the bytes were taken as raw calculator codes
};

// UTF-8 (a BOM is skipped; CR LF, LF and CR each end a line and become CR LF) when the bytes
// are valid UTF-8, otherwise raw 8-bit calculator codes taken byte for byte.
DecodedText DecodePlainText(std::string_view bytes);

}  // namespace gdx::fmt
