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

// Fits `text` exactly as the character-by-character pass does for a host with these
// settings, a screen line at a time, and appends the result to `out`. Needs
// `fit.targetWidth` >= WidestCharacter. Returns the number of breaks inserted.
std::int64_t FitPlainText(std::string_view text, const PlainFit& fit, std::string& out);

}  // namespace gdx
