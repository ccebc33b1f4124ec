// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitting/split_commands.h"

#include "core/fitting/line_fitter.h"
#include "core/fitting/plain_fitter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gdx {

bool IsCommandLine(std::string_view line)
{
    static constexpr std::array<std::string_view, 4> kCommands = {"_CHA", "_TIL", "_PIC", "_BRK"};
    for (std::string_view command : kCommands)
        if (line.substr(0, command.size()) == command)
            return true;
    return false;
}

bool SplitCommandFinder::LineEndsAt(std::size_t i) const
{
    if (i == 0 || i > text_.size())
        return false;
    const char before = text_[i - 1];
    if (loneLineEnds_)
        return before == '\n' || (before == '\r' && (i == text_.size() || text_[i] != '\n'));
    return before == '\n' && i >= 2 && text_[i - 2] == '\r';
}

std::string_view SplitCommandFinder::LineAt(std::size_t start) const
{
    const std::string_view rest = text_.substr(start);
    std::size_t end = std::string_view::npos;
    if (loneLineEnds_) {
        end = rest.find_first_of("\r\n");
    } else {
        for (std::size_t lf = rest.find('\n', 1); lf != std::string_view::npos; lf = rest.find('\n', lf + 1))
            if (rest[lf - 1] == '\r') {
                end = lf - 1;
                break;
            }
    }
    return rest.substr(0, end);
}

std::size_t SplitCommandFinder::LinesEndingIn(std::size_t from, std::size_t to) const
{
    const char* const base = text_.data();
    const char* const end = base + to;
    std::size_t lines = 0;
    for (const char* lf = base + from; (lf = static_cast<const char*>(std::memchr(lf, '\n', end - lf))); ++lf)
        lines += loneLineEnds_ || (lf > base && lf[-1] == '\r');
    if (loneLineEnds_)
        for (const char* cr = base + from; (cr = static_cast<const char*>(std::memchr(cr, '\r', end - cr)));
             ++cr)
            lines += cr + 1 == base + text_.size() || cr[1] != '\n';
    return lines;
}

// Whether the fitter puts a break into `line`, a line of its own.
bool SplitCommandFinder::Broken(std::string_view line) const
{
    if (targetWidth_ >= WidestCharacter)
        return BreaksLine(line, targetWidth_);
    // On so narrow a screen a character can stand alone on a line too wide for it: only the
    // pass that takes a character at a time tells. The line end behind the line keeps the
    // closing break away.
    PlainFitHost host(targetWidth_, wordWrap_);
    return FitLines(std::string(line) + "\r\n", host).Modifications > 0;
}

void SplitCommandFinder::Find(std::size_t from, std::size_t to, std::vector<std::size_t>& starts) const
{
    const char* const base = text_.data();
    for (std::size_t i = from; i < to; ++i) {
        const void* found = std::memchr(base + i, '_', to - i);
        if (!found)
            return;
        i = static_cast<std::size_t>(static_cast<const char*>(found) - base);
        if ((i == 0 || LineEndsAt(i)) && IsCommandLine(text_.substr(i, 4)) && Broken(LineAt(i)))
            starts.push_back(i);
    }
}

void SplitCommandList::StartPart(const SplitCommandFinder& finder, std::size_t firstLine)
{
    finder_ = &finder;
    countedTo_ = 0;
    lineNumber_ = firstLine;
}

void SplitCommandList::Add(std::size_t start)
{
    ++count_;
    if (lines_.size() >= named_)
        return;
    // Lines are numbered only up to the last one named: a long text pays for it only then.
    lineNumber_ += finder_->LinesEndingIn(countedTo_, start);
    countedTo_ = start;
    lines_.push_back({lineNumber_, std::string(finder_->LineAt(start))});
}

std::vector<SplitCommand> SplitCommandLines(std::string_view text, std::int32_t targetWidth, bool wordWrap)
{
    const SplitCommandFinder finder(text, false, targetWidth, wordWrap);
    std::vector<std::size_t> starts;
    finder.Find(0, text.size(), starts);
    SplitCommandList list(starts.size());
    list.StartPart(finder, 1);
    for (const std::size_t start : starts)
        list.Add(start);
    return list.Named();
}

namespace {

bool IsCrLf(std::string_view text, std::size_t i)
{
    return i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n';
}

}  // namespace

std::size_t FittedLineStart(std::string_view text, std::string_view fitted, std::size_t lineNumber)
{
    if (lineNumber <= 1)
        return 0;
    std::size_t line = 1;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < text.size() && j < fitted.size()) {
        if (IsCrLf(text, i)) {
            // A run of the text's line ends, with any breaks the fitter put in front of it
            // (a space that overflows at a line's end takes one along): the line behind the
            // run starts behind all of them.
            std::size_t own = 0;
            for (; IsCrLf(text, i); i += 2)
                ++own;
            const std::size_t runStart = j;
            while (IsCrLf(fitted, j))
                j += 2;
            if (line + own >= lineNumber)
                return std::max(runStart, j - std::min(j, 2 * (line + own - lineNumber)));
            line += own;
        } else if (IsCrLf(fitted, j)) {
            j += 2;  // where the text has no CR LF, one in the fitted text is a break
        } else {
            ++i;
            ++j;
        }
    }
    return fitted.size();
}

}  // namespace gdx
