// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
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

// The one way the command lines that the layout breaks are found: in the text before layout.
// The fitter starts every line afresh, so whether a line gets a break depends on that line
// alone, and the fitter's own measure tells. Only lines that start with '_' are looked at,
// so plain prose costs one quick search; linear in the text's length.
class SplitCommandFinder {
public:
    // `loneLineEnds`: a lone CR or LF ends a line too (plain ASCII, whose line ends all become
    // CR LF); otherwise only CR LF does, as in calculator codes.
    SplitCommandFinder(std::string_view text, bool loneLineEnds, std::int32_t targetWidth, bool wordWrap)
        : text_(text), loneLineEnds_(loneLineEnds), targetWidth_(targetWidth), wordWrap_(wordWrap)
    {
    }

    // Appends where the broken command lines that start in [from, to) start. Reads only the
    // text, so two threads may look at two stretches at once.
    void Find(std::size_t from, std::size_t to, std::vector<std::size_t>& starts) const;

    std::string_view LineAt(std::size_t start) const;
    bool LineEndsAt(std::size_t i) const;  // a line end finishes in front of `i`
    // How many line ends lie between two line starts.
    std::size_t LinesEndingIn(std::size_t from, std::size_t to) const;

private:
    bool Broken(std::string_view line) const;

    std::string_view text_;
    bool loneLineEnds_;
    std::int32_t targetWidth_;
    bool wordWrap_;
};

// The broken command lines in text order, numbered; the first `named` are kept with their
// text, the rest only counted, so that a text full of them costs no more than one. A text
// may come in parts, each with a finder of its own.
class SplitCommandList {
public:
    explicit SplitCommandList(std::size_t named) : named_(named) {}

    // The starts added next are in the text of `finder`, whose first line is `firstLine`.
    void StartPart(const SplitCommandFinder& finder, std::size_t firstLine);
    // `start`s in ascending order, each where a broken command line starts.
    void Add(std::size_t start);

    const std::vector<SplitCommand>& Named() const { return lines_; }
    std::size_t Count() const { return count_; }

private:
    const SplitCommandFinder* finder_ = nullptr;
    std::size_t named_;
    std::vector<SplitCommand> lines_;
    std::size_t count_ = 0;
    std::size_t countedTo_ = 0;   // a line start; the lines in front of it are counted
    std::size_t lineNumber_ = 1;  // of the line at countedTo_
};

// Every command line of `text`, calculator codes whose lines end at CR LF, that FitLines
// breaks on a screen `targetWidth` wide.
std::vector<SplitCommand> SplitCommandLines(std::string_view text, std::int32_t targetWidth, bool wordWrap);

// Where line `lineNumber` (1-based, as above) of `text` begins in `fitted`, the same text
// after FitLines; the fitted text's length for a line past the last. The fitter only ever
// inserts CR LF pairs, and never at the start of a line of the text but where a character
// overflows alone on a screen narrower than it, so one pass over both texts side by side
// tells each inserted break from the text's own.
std::size_t FittedLineStart(std::string_view text, std::string_view fitted, std::size_t lineNumber);

}  // namespace gdx
