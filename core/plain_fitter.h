// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    std::int64_t breaks = 0;    // inserted, the closing one among them
    std::size_t lineEnds = 0;   // of the text: each CR LF pair, lone CR and lone LF once
};

// Fits `text` exactly as the character-by-character pass does for a host with these
// settings, a screen line at a time, and appends the result to `out`. Needs
// `fit.targetWidth` >= WidestCharacter.
//
// With `brokenUnderscoreLines`, also appends where each line that starts with '_', as the
// reader's command lines do, and got a break starts (an index into `text`; a line ends at any
// CR or LF here). Noting them as the breaks go in costs next to nothing, where looking for
// them afterwards would read the whole text once more.
PlainFitCount FitPlainText(std::string_view text, const PlainFit& fit, std::string& out,
                           std::vector<std::size_t>* brokenUnderscoreLines = nullptr);

}  // namespace gdx
