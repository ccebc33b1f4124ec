// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"

#include <string_view>

namespace gdx::fmt {

struct DecodedText {
    std::string codes;
    Unmapped unmapped;
    bool utf8 = false;            // false: the bytes were taken as raw calculator codes
    std::size_t invalidLine = 0;  // when not UTF-8: the line of the first byte that is not
};

// CR LF, LF and CR each end a line and become CR LF, whatever the encoding: UTF-8 (a BOM is
// skipped) when the bytes are valid UTF-8, otherwise raw 8-bit calculator codes taken byte for
// byte apart from the line ends.
DecodedText DecodePlainText(std::string_view bytes);

// Whether `bytes`, a part of a text that ends behind a line feed, decodes alone exactly as it
// decodes within any whole text of valid UTF-8: it is valid UTF-8 and holds no ASCII control
// that the decoder turns into another code (which it does only among other characters).
bool DecodesAlone(std::string_view bytes);
// The codes of `bytes`, a part that DecodesAlone, as DecodePlainText gives them within the
// whole text; `textStart`: the part starts the text (and a BOM there is skipped). Characters
// that combine with nothing take a shortcut; the rest go through the Unicode path in short runs.
// The codes are written into `room` (emptied first), so that a caller decoding part after
// part keeps one buffer instead of touching fresh memory for each.
DecodedText DecodeUtf8Part(std::string_view bytes, bool textStart, std::string room = {});

// The number of the first line that holds a NUL, which ends a text on the calculator; 0 if none.
std::size_t FirstNulLine(std::string_view codes);

}  // namespace gdx::fmt
