// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/split_commands.h"

#include <algorithm>
#include <array>

namespace gdx {

bool IsCommandLine(std::string_view line)
{
    static constexpr std::array<std::string_view, 4> kCommands = {"_CHA", "_TIL", "_PIC", "_BRK"};
    for (std::string_view command : kCommands)
        if (line.substr(0, command.size()) == command)
            return true;
    return false;
}

std::vector<SplitCommand> SplitCommandLines(std::string_view text, std::string_view fitted)
{
    std::vector<SplitCommand> split;
    std::size_t lineStart = 0;
    std::size_t lineNumber = 1;
    bool broken = false;  // the fitter put a break into the current line
    std::size_t j = 0;
    const auto endLine = [&](std::size_t end) {
        const std::string_view line = text.substr(lineStart, end - lineStart);
        if (broken && IsCommandLine(line))
            split.push_back({lineNumber, std::string(line)});
        broken = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i, ++j) {
        // A CR LF in the fitted text where the text has another character was inserted.
        while (j + 1 < fitted.size() && fitted[j] != text[i] && fitted[j] == '\r' &&
               fitted[j + 1] == '\n') {
            broken = true;
            j += 2;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            endLine(i);
            ++i;
            ++j;
            lineStart = i + 1;
            ++lineNumber;
        }
    }
    // A break closing the text is no split; only breaks inside the last line count.
    endLine(text.size());
    return split;
}

std::size_t FittedLineStart(std::string_view text, std::string_view fitted, std::size_t lineNumber)
{
    if (lineNumber <= 1)
        return 0;
    std::size_t line = 1;
    std::size_t j = 0;
    for (std::size_t i = 0; i < text.size() && j < fitted.size(); ++i, ++j) {
        // As above: a CR LF where the text has another character was inserted.
        while (j + 1 < fitted.size() && fitted[j] != text[i] && fitted[j] == '\r' && fitted[j + 1] == '\n')
            j += 2;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            ++j;
            if (++line == lineNumber)
                return std::min(j + 1, fitted.size());
        }
    }
    return fitted.size();
}

}  // namespace gdx
