// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gdx {

// Whether the lines of a paragraph are joined: when the text's start shows that it was
// wrapped at a fixed column, never, or always (every line the next one continues, whatever its length).
enum class ReflowMode {
    Auto,
    Never,
    Always
};
// Whether heading lines ("CHAPTER IV.", "Part One") become the reader's chapter commands:
// when the text's start holds at least two of them and no chapter command of its own, or
// never.
enum class ChapterMode {
    Auto,
    None
};

struct PlainTextShape {
    ReflowMode reflow = ReflowMode::Auto;
    ChapterMode chapters = ChapterMode::Auto;
};

struct ShapedText {
    std::string text;  // empty when `changed` is false: the text stays as it is
    bool changed = false;
    std::size_t joinedParagraphs = 0;  // paragraphs whose lines were joined
    std::size_t chapters = 0;          // heading lines that became chapter commands
};

// The column a text was wrapped at: the top of the narrow band of lengths where most of its
// lines end, or 0 when its lines do not gather in one (verse, a text of long lines).
// Lengths are counted in bytes, trailing spaces and the line end left out.
std::size_t WrapWidth(std::string_view text);

// Joins the lines of each paragraph with one space: a line is joined to the next when it is
// full (it and the next line's first word would pass `width`; with width 0 every line
// counts as full) and the next line continues the paragraph: not blank, not indented (nor
// indented more than the line), not a list item, not a command line (starting with '_'),
// not a heading in capitals; a line in capitals, a command line, a line with no space
// inside (a code, an address) and a line of a table (a tab or a run of three spaces inside
// it) are never joined. Lines end in CR LF, LF or CR
// LF mixed; the ends that stay are kept as they are. Appends the result to `out` and
// returns how many paragraphs were joined.
std::size_t JoinWrappedLines(std::string_view text, std::size_t width, std::string& out);

// Whether the text is joined and at what width, and whether its headings become chapters:
// judged by the text's start alone (see JudgedStart), so that a long text read and laid out
// a part at a time is shaped exactly as the whole text is.
struct ShapeDecision {
    bool join = false;
    std::size_t width = 0;  // see JoinWrappedLines
    bool chapters = false;
    bool Active() const { return join || chapters; }
};

// The start of a text that the decision looks at: its first mebibyte, cut behind its last
// line feed (the whole text when it is shorter).
inline constexpr std::size_t kJudgedBytes = std::size_t {1} << 20;
std::string_view JudgedStart(std::string_view text);

// What `shape` asks of a text that starts with `start` (JudgedStart of it): join when the
// start was wrapped at a fixed column (ReflowMode::Auto) or always; chapters when the start
// holds at least two headings and no chapter command of its own (ChapterMode::Auto).
ShapeDecision DecideShape(std::string_view start, PlainTextShape shape);

// Joins and makes chapters as decided; the text itself (`changed` false) when nothing
// changes. Linear in the text's length.
ShapedText ApplyShape(std::string_view text, ShapeDecision decision);

// Both for a whole text.
inline ShapedText ShapePlainText(std::string_view text, PlainTextShape shape)
{
    return ApplyShape(text, DecideShape(JudgedStart(text), shape));
}

}  // namespace gdx
