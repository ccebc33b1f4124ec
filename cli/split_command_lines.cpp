// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/split_command_lines.h"

#include "core/char_width.h"
#include "core/line_fitter.h"
#include "core/plain_fitter.h"

#include <cstring>
#include <string>

namespace gdx::cli {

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
        for (const char* cr = base + from; (cr = static_cast<const char*>(std::memchr(cr, '\r', end - cr))); ++cr)
            lines += cr + 1 == base + text_.size() || cr[1] != '\n';
    return lines;
}

// Whether the fitter puts a break into `line`, a line of its own.
bool SplitCommandFinder::Broken(std::string_view line) const
{
    if (targetWidth_ < WidestCharacter) {
        // On so narrow a screen a character can stand alone on a line too wide for it: only
        // the fitter itself tells. The line end behind it keeps the closing break away.
        PlainFitHost host(targetWidth_, wordWrap_);
        return FitLines(std::string(line) + "\r\n", host).Modifications > 0;
    }
    // Otherwise a break goes into a line exactly when the line is wider than the screen.
    // A lone CR or LF inside a line of codes starts the fitter's measuring afresh.
    std::int64_t width = 0;
    for (const char c : line) {
        const auto code = static_cast<unsigned char>(c);
        width = code == '\r' || code == '\n' ? 0 : width + CharWidth(code);
        if (width > targetWidth_)
            return true;
    }
    return false;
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

}  // namespace gdx::cli
