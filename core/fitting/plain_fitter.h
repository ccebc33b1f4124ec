// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace gdx {

// Settings that stay fixed for a whole pass, as a host without an event loop has them.
struct PlainFit {
    std::int32_t targetWidth = 160;
    bool wordWrap = true;
    // A lone CR or a lone LF of the text comes out as CR LF, as decoding a text file
    // gives it; both end a screen line alike, so the breaks fall in the same places.
    bool loneLineEndsToCrLf = false;
    // The closing break of the whole text; off for a piece that some other piece follows.
    bool closeText = true;
};

// Narrower screens than this let a single character overflow a line of its own; only
// the character-by-character pass handles those.
inline constexpr std::int32_t WidestCharacter = 8;

// What a pass counted.
struct PlainFitCount {
    std::int64_t breaks = 0;   // inserted, the closing one among them
    std::size_t lineEnds = 0;  // of the text: each CR LF pair, lone CR and lone LF once
};

// Fits `text` exactly as the character-by-character pass does for a host with these
// settings, a screen line at a time, and appends the result to `out`. Needs
// `fit.targetWidth` >= WidestCharacter.
PlainFitCount FitPlainText(std::string_view text, const PlainFit& fit, std::string& out);
// The same, written into `out` from `length` on, growing it when short, and `length` moved
// behind it: the string's size is its room, kept from call to call, so that a caller fitting
// piece after piece clears its memory only once.
PlainFitCount FitPlainText(std::string_view text, const PlainFit& fit, std::string& out, std::size_t& length);

// Whether FitPlainText puts a break into `line`, a line of the text on its own (a lone CR or
// LF inside it starts the measuring afresh, as in the fitter), measured as the fitter
// measures and without writing anything. Word wrap only moves a break, so it has no say.
// Needs `targetWidth` >= WidestCharacter.
bool BreaksLine(std::string_view line, std::int32_t targetWidth);

}  // namespace gdx
