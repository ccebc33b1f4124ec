// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_fitter.h"

#include <cstdint>
#include <string>

#include "core/fitting/char_width.h"

namespace gdx::test {

namespace {

// Breaks a text into lines by walking it one character at a time and inserting CR LF into the very
// string being walked. Running widths of the line and of the stretch since the last space decide
// where a break goes, and inserted breaks are met again by later steps, which reset those widths.
// The host is asked anew at each step because its answers may change at a yield, so the order of
// the host calls matters as much as the text.
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr unsigned char Space = 32;

// Puts CR LF behind the first `offset` characters of `text`.
void InsertLineBreak(std::string& text, std::int64_t offset)
{
    text.insert(static_cast<std::size_t>(offset), "\r\n");
}

unsigned char CodeAt(const std::string& text, std::int64_t position)
{
    // Positions count from 1; position 0 makes at() throw.
    return static_cast<unsigned char>(text.at(static_cast<std::size_t>(position - 1)));
}

}  // namespace

FitResult ReferenceFitLines(std::string_view editorText, FitHost& host)
{
    std::string work(editorText);
    host.SetCancelFlag(0);
    std::int64_t Position = 0;
    std::int64_t Modifications = 0;
    std::int64_t LineWidth = 0, WordWidth = 0, WordLength = 0;

    FitResult result;
    // An empty text returns before the first yield and without calling Statistics.
    if (work.empty()) {
        result.FileSize = 5;
        return result;
    }

    for (;;) {
        if (host.CancelFlag() == -1)
            break;
        host.Yield();
        Position = Position + 1;
        const unsigned char c = CodeAt(work, Position);
        if (c == Space) {
            WordLength = 0;
            WordWidth = 0;
        } else {
            WordLength = WordLength + 1;
        }
        if (c == CR || c == LF) {
            LineWidth = 0;
            WordLength = 0;
            WordWidth = 0;
        }
        LineWidth = LineWidth + CharWidth(c);
        // A space restarts the word but its own width is then added, so WordWidth includes the
        // space in front of the word while WordLength does not.
        WordWidth = WordWidth + CharWidth(c);
        // A character that overflows a line holding nothing else wide keeps its place.
        const bool aloneAndTooWide = LineWidth == CharWidth(c);
        if (LineWidth > host.TargetWidth()) {
            const bool wrap = host.WordWrap();
            // Equal widths mean that no space stands behind the line's first character, so there
            // is no better place to break than in front of the current character.
            if (!wrap || WordWidth == LineWidth) {
                if (!aloneAndTooWide) {
                    InsertLineBreak(work, Position - 1);
                    Modifications = Modifications + 1;
                    LineWidth = 0;
                    WordLength = 0;
                    WordWidth = 0;
                }
            } else {
                // The break goes in front of the word and the walk steps back to read it again: in
                // "ab cd" overflowing at d, Position is 5 and WordLength 2, so CR LF goes in
                // behind 3 characters and the next step reads the CR at position 4.
                InsertLineBreak(work, Position - WordLength);
                Modifications = Modifications + 1;
                Position = Position - WordLength;
                LineWidth = 0;
                WordLength = 0;
                WordWidth = 0;
            }
        }
        host.ProgressMaximum(static_cast<float>(work.size()));
        host.Yield();
        host.ProgressValue(static_cast<float>(Position));
        if (Position == static_cast<std::int64_t>(work.size()))
            break;
    }

    const std::int16_t flag = host.CancelFlag();
    // Ruling out position 1 keeps CodeAt from being asked for position 0, so a text of one
    // character gets no closing break.
    if (flag == 0 && Position != 1 && Position != 0) {
        if (CodeAt(work, Position - 1) != CR) {
            InsertLineBreak(work, Position);
            Modifications = Modifications + 1;
        }
    }

    result.text = work;
    result.Modifications = Modifications;
    result.FileSize = static_cast<std::int64_t>(work.size()) + 5;
    result.cancelled = flag == -1;
    host.Statistics(result.FileSize, result.Modifications);
    result.statisticsWritten = true;
    return result;
}

}  // namespace gdx::test
