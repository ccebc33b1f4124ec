// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"

#include <string>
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

// A part's codes, in memory kept from part to part: the string's size is its room, of which
// the first `length` bytes are the codes, so that the memory is cleared only once.
struct DecodedPart {
    std::string room;
    std::size_t length = 0;
    Unmapped unmapped;
    std::string_view Codes() const { return {room.data(), length}; }
};

// Whether `bytes`, a part of a text that ends behind a line feed, decodes alone exactly as it
// decodes within any whole text of valid UTF-8: it is valid UTF-8 and holds no ASCII control
// that the decoder turns into another code (which it does only among other characters).
bool DecodesAlone(std::string_view bytes);
// Decodes `bytes`, a part as above, into `part` as DecodePlainText decodes it within the whole
// text, in the same one pass that tells whether it DecodesAlone; false when it does not (and
// `part` then holds nothing of use). `textStart`: the part starts the text (and a byte order
// mark there is skipped). Characters that combine with nothing take a shortcut; the rest go
// through the Unicode path in short runs.
bool DecodeUtf8Part(std::string_view bytes, bool textStart, DecodedPart& part);

// The number of the first line that holds a NUL, which ends a text on the calculator; 0 if none.
std::size_t FirstNulLine(std::string_view codes);

}  // namespace gdx::fmt
