// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command lines a layout cuts, told by the fitter itself: what the finder in core has to
// agree with.
#include "core/fitting/line_fitter.h"
#include "core/fitting/split_commands.h"

#include <string>
#include <string_view>
#include <vector>

namespace gdx::test {

// A plain host that the fitter does not recognise as one, so that it takes the pass that
// reads a character at a time rather than the plain fitter's.
class CharacterPassHost final : public PlainFitHost {
public:
    using PlainFitHost::PlainFitHost;
};

// The command lines of `text` (calculator codes, lines ending at CR LF) into which FitLines
// puts a break. The fitter starts every line afresh, so each line is fitted alone: read off
// the whole layout, a break in front of a line end could not be told from one behind it.
// The CR LF behind each line keeps the break that closes a text away.
inline std::vector<SplitCommand> FittedSplitCommands(std::string_view text, std::int32_t width, bool wrap)
{
    std::vector<SplitCommand> split;
    std::size_t lineNumber = 1;
    for (std::size_t start = 0; start <= text.size(); ++lineNumber) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        CharacterPassHost host(width, wrap);
        if (IsCommandLine(line) && FitLines(std::string(line) + "\r\n", host).Modifications > 0)
            split.push_back({lineNumber, std::string(line)});
        start = end + 2;
    }
    return split;
}

}  // namespace gdx::test
