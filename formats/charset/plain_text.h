// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"

#include <string_view>

namespace gdx::fmt {

struct DecodedText {
    std::string codes;
    Unmapped unmapped;
    bool utf8 = false;  // false: the bytes were taken as raw calculator codes
    std::size_t invalidLine = 0;  // when not UTF-8: the line of the first byte that is not
};

// CR LF, LF and CR each end a line and become CR LF, whatever the encoding: UTF-8 (a BOM is
// skipped) when the bytes are valid UTF-8, otherwise raw 8-bit calculator codes taken byte for
// byte apart from the line ends.
DecodedText DecodePlainText(std::string_view bytes);

// The number of the first line that holds a NUL, which ends a text on the calculator; 0 if none.
std::size_t FirstNulLine(std::string_view codes);

}  // namespace gdx::fmt
