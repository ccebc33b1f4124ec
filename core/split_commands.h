// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gdx {

// A reader's command line ("_CHA", "_TIL ...", "_PIC ...", "_BRK") that the fitter broke
// into several screen lines: the reader then sees a cut title or picture name and the rest
// as body text.
struct SplitCommand {
    std::size_t lineNumber = 0;  // 1-based, counting the lines of the text before fitting
    std::string line;            // the command line as written, without its CR LF
    bool operator==(const SplitCommand&) const = default;
};

// Whether a line (without its line end) is one of the reader's command lines.
bool IsCommandLine(std::string_view line);

// The command lines of `text` that `fitted` (the same text after FitLines) breaks. Lines end
// at CR LF. The fitter only ever inserts CR LF pairs, never in front of a CR or an LF of the
// text, so one pass over both texts side by side tells each inserted break from the text's
// own; linear in the texts' length.
std::vector<SplitCommand> SplitCommandLines(std::string_view text, std::string_view fitted);

// Where line `lineNumber` (1-based, as above) of `text` begins in `fitted`, the same text
// after FitLines; the fitted text's length for a line past the last.
std::size_t FittedLineStart(std::string_view text, std::string_view fitted, std::size_t lineNumber);

}  // namespace gdx
