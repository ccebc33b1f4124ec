// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reflow/reflow.h"

#include "core/reflow/plain_chapters.h"
#include "core/reflow/text_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace gdx {

namespace {

// Wrapped lines end within this many columns of the width: a greedy wrapper leaves at most
// the next word's length free, and few words are longer.
constexpr std::size_t kBand = 12;
// Narrower wraps are not told apart from short lines (or from a text already laid out for
// the calculator's screen, 26 to 40 characters a line).
constexpr std::size_t kNarrowestWrap = 40;
constexpr std::size_t kWidestWrap = 250;
// In a wrapped text nearly every line of the band that a line follows is full; verse whose
// lengths happen to gather in a band mostly is not.
constexpr std::size_t kFullPercent = 90;
constexpr std::size_t kLeastWrappedLines = 3;

// Columns of indentation, a tab counting as eight.
std::size_t Indent(std::string_view text, const TextLine& line)
{
    std::size_t columns = 0;
    for (std::size_t i = line.start; i < line.end; ++i) {
        if (text[i] == ' ')
            ++columns;
        else if (text[i] == '\t')
            columns += 8;
        else
            break;
    }
    return columns;
}

std::size_t FirstWordLength(std::string_view text, const TextLine& line)
{
    std::size_t i = line.start;
    while (i < line.end && text[i] == ' ')
        ++i;
    const std::size_t word = i;
    while (i < line.end && text[i] != ' ' && text[i] != '\t')
        ++i;
    return i - word;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "- item", "* item", "+ item", "1. item", "12) item", "a) item", "(3) item".
bool IsListItem(std::string_view text, const TextLine& line)
{
    std::size_t i = line.start;
    while (i < line.end && text[i] == ' ')
        ++i;
    const std::string_view rest = text.substr(i, line.end - i);
    if (rest.size() >= 2 && (rest[0] == '-' || rest[0] == '*' || rest[0] == '+') && rest[1] == ' ')
        return true;
    std::size_t n = rest.starts_with('(') ? 1 : 0;
    const std::size_t first = n;
    while (n < rest.size() && n - first < 3 && IsDigit(rest[n]))
        ++n;
    if (n == first && n < rest.size() && rest[n] >= 'a' && rest[n] <= 'z')
        ++n;  // a single letter
    if (n == first || n + 1 >= rest.size())
        return false;
    return (rest[n] == '.' || rest[n] == ')') && rest[n + 1] == ' ';
}

// What the joining needs to know of a line, worked out once for both of its neighbours.
struct LineFacts {
    TextLine line;
    bool blank = false;
    std::size_t indent = 0;
    std::size_t length = 0;          // without the trailing spaces
    mutable signed char table = -1;  // see IsTableRow; -1 until it is asked
};

LineFacts FactsAt(std::string_view text, std::size_t start)
{
    LineFacts facts;
    facts.line = LineAt(text, start);
    facts.length = TrimmedEnd(text, facts.line) - start;
    facts.blank = facts.length == 0;
    if (!facts.blank && (text[start] == ' ' || text[start] == '\t'))
        facts.indent = Indent(text, facts.line);
    return facts;
}

// A line in capitals (a heading) or a command line: kept as it stands. `wordsOnly`: so is a
// line with no space inside it (a code, an address, a row of signs), which cannot be a
// full line of prose (the last line of a paragraph may be a single word).
bool StandsAlone(std::string_view text, const LineFacts& facts, bool wordsOnly)
{
    if (text[facts.line.start] == '_')
        return true;
    const std::string_view content =
        text.substr(facts.line.start + facts.indent, facts.length - facts.indent);
    bool letters = false, lowerCase = false, space = false;
    for (const char c : content) {
        lowerCase = lowerCase || (c >= 'a' && c <= 'z');
        letters = letters || (c >= 'A' && c <= 'Z');
        space = space || c == ' ';
        if (lowerCase && space)
            return false;
    }
    return (wordsOnly && !space) || (letters && !lowerCase);
}

// The high bit of each byte of `word` that equals `byte` (exactly: no borrow between bytes).
std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = word ^ (0x0101010101010101ULL * byte);
    return ~(((x & low7) + low7) | x | low7);
}

bool HasTabOrThreeSpaces(const char* p, std::size_t n)
{
    int run = 0;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time, each window 6 bytes on from the last, so that three in a
        // row starting in front of the bytewise rest always fall into one of them.
        for (; i + 8 <= n; i += 6) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            const std::uint64_t spaces = BytesEqual(word, ' ');
            if (BytesEqual(word, '\t') != 0 || (spaces & (spaces >> 8) & (spaces >> 16)) != 0)
                return true;
        }
    }
    for (; i < n; ++i) {
        run = p[i] == ' ' ? run + 1 : 0;
        if (run == 3 || p[i] == '\t')
            return true;
    }
    return false;
}

// A tab or a run of three spaces inside the line: a row of a table, or text set out by hand.
bool IsTableRow(std::string_view text, const LineFacts& facts)
{
    if (facts.table < 0) {
        const std::size_t from = facts.line.start + facts.indent;
        facts.table = HasTabOrThreeSpaces(text.data() + from, facts.length - facts.indent) ? 1 : 0;
    }
    return facts.table == 1;
}

// Whether `next` goes on with the paragraph of `line`, the width aside. `inBlock`: `line`
// is indented and so was the line in front of it, a line of an indented block.
bool Continues(std::string_view text, const LineFacts& line, const LineFacts& next, bool inBlock)
{
    if (line.blank || next.blank || inBlock || next.indent > line.indent || next.indent >= 2)
        return false;
    if (IsListItem(text, next.line))
        return false;
    return !StandsAlone(text, line, true) && !StandsAlone(text, next, false) && !IsTableRow(text, line) &&
        !IsTableRow(text, next);
}

bool IsFull(std::string_view text, const LineFacts& line, const LineFacts& next, std::size_t width)
{
    return width == 0 || line.length + 1 + FirstWordLength(text, next.line) > width;
}

// Of the lines in the band under `width` that a line of the paragraph follows, the
// percentage that are full.
std::size_t FullPercent(std::string_view text, std::size_t width)
{
    std::size_t inBand = 0, full = 0;
    LineFacts line = FactsAt(text, 0);
    while (line.line.next < text.size()) {
        const LineFacts next = FactsAt(text, line.line.next);
        if (!line.blank && !next.blank && line.length + kBand > width && line.length <= width) {
            ++inBand;
            full += IsFull(text, line, next, width) ? 1 : 0;
        }
        line = next;
    }
    return inBand < kLeastWrappedLines ? 0 : full * 100 / inBand;
}

}  // namespace

std::size_t WrapWidth(std::string_view text)
{
    // How many lines have each length; the longer ones are only counted.
    std::array<std::size_t, kWidestWrap + 1> lengths {};
    std::size_t longer = 0, nonBlank = 0;
    for (std::size_t start = 0; start < text.size();) {
        const TextLine line = LineAt(text, start);
        const std::size_t length = TrimmedEnd(text, line) - start;
        if (length > kWidestWrap)
            ++longer;
        else if (length > 0)
            ++lengths[length];
        nonBlank += length > 0 ? 1 : 0;
        start = line.next;
    }
    // The band of kBand lengths that holds the most lines; the last length used in it.
    std::size_t best = 0, bestTop = 0, inWindow = 0;
    for (std::size_t top = 1; top <= kWidestWrap; ++top) {
        inWindow += lengths[top];
        if (top > kBand)
            inWindow -= lengths[top - kBand];
        if (top >= kNarrowestWrap && inWindow >= best && lengths[top] > 0) {
            best = inWindow;
            bestTop = top;
        }
    }
    std::size_t beyond = longer;
    for (std::size_t length = bestTop + 1; length <= kWidestWrap; ++length)
        beyond += lengths[length];
    // Most lines in the band and hardly any beyond it, spread over the band as the words
    // fall (lines all of one length are a pattern or a justified text, not wrapped prose);
    // then the lines in it must be full.
    std::size_t mostOfOne = 0;
    for (std::size_t length = bestTop + 1 - std::min(bestTop, kBand); length <= bestTop; ++length)
        mostOfOne = std::max(mostOfOne, lengths[length]);
    if (bestTop == 0 || best < kLeastWrappedLines || best * 5 < nonBlank * 2 || beyond * 20 > nonBlank ||
        mostOfOne * 2 > best)
        return 0;
    return FullPercent(text, bestTop) >= kFullPercent ? bestTop : 0;
}

std::size_t JoinWrappedLines(std::string_view text, std::size_t width, std::string& out)
{
    std::size_t paragraphs = 0;
    bool joinedIn = false;      // the line was joined to the one in front of it
    bool prevIndented = false;  // the line in front was indented and not blank
    if (text.empty())
        return 0;
    LineFacts line = FactsAt(text, 0);
    for (;;) {
        // A line joined in from the one in front starts behind its indentation (under 2).
        const std::size_t from = joinedIn ? line.line.start + line.indent : line.line.start;
        if (line.line.next >= text.size()) {
            out.append(text.substr(from));
            return paragraphs;
        }
        const LineFacts next = FactsAt(text, line.line.next);
        const bool inBlock = prevIndented && line.indent >= 2 && !joinedIn;
        const bool join = Continues(text, line, next, inBlock) && IsFull(text, line, next, width);
        if (join) {
            out.append(text.substr(from, line.line.start + line.length - from));
            out.push_back(' ');
            paragraphs += joinedIn ? 0 : 1;
        } else {
            out.append(text.substr(from, line.line.next - from));
        }
        prevIndented = !line.blank && line.indent >= 2;
        joinedIn = join;
        line = next;
    }
}

std::string_view JudgedStart(std::string_view text)
{
    if (text.size() <= kJudgedBytes)
        return text;
    const std::size_t lf = text.rfind('\n', kJudgedBytes - 1);
    return lf == std::string_view::npos ? text.substr(0, kJudgedBytes) : text.substr(0, lf + 1);
}

ShapeDecision DecideShape(std::string_view start, PlainTextShape shape)
{
    ShapeDecision decision;
    if (shape.reflow != ReflowMode::Never) {
        decision.width = WrapWidth(start);
        decision.join = decision.width != 0 || shape.reflow == ReflowMode::Always;
    }
    // A text that already has chapter commands was made for the reader: its headings are
    // the author's business.
    if (shape.chapters == ChapterMode::Auto) {
        const bool hasChapters = start.starts_with("_CHA") || start.find("\n_CHA") != std::string_view::npos;
        decision.chapters = !hasChapters && CountChapters(start) >= 2;
    }
    return decision;
}

ShapedText ApplyShape(std::string_view text, ShapeDecision decision)
{
    ShapedText shaped;
    std::string joined;
    std::string_view current = text;
    if (decision.join) {
        joined.reserve(text.size());
        shaped.joinedParagraphs = JoinWrappedLines(text, decision.width, joined);
        if (shaped.joinedParagraphs != 0)
            current = joined;
    }
    if (decision.chapters) {
        std::string chaptered;
        chaptered.reserve(current.size() + current.size() / 64);
        shaped.chapters = MakeChapters(current, chaptered);
        if (shaped.chapters != 0)
            joined = std::move(chaptered);
    }
    shaped.changed = shaped.joinedParagraphs != 0 || shaped.chapters != 0;
    if (shaped.changed)
        shaped.text = std::move(joined);
    return shaped;
}

}  // namespace gdx
