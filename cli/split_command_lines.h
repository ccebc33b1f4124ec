// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/split_commands.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gdx::cli {

// The reader's command lines that the layout breaks, found in the text before layout: the
// fitter starts every line afresh, so whether a line is broken depends on that line alone.
// Only lines that start with '_' are looked at, so plain prose costs one quick search.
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
    std::size_t countedTo_ = 0;  // a line start; the lines in front of it are counted
    std::size_t lineNumber_ = 1; // of the line at countedTo_
};

}  // namespace gdx::cli
