// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chapters from the headings of a word processor's document, whose readers write calculator
// codes as they walk it: each reader notes where its heading lines stand, and once the text
// is whole, the headings of the chapter level become the reader's chapter commands.
#include "formats/charset/charset.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gdx::fmt {

// More headings than this are not noted: no book has that many chapters.
inline constexpr std::size_t kMaxHeadings = std::size_t {1} << 20;

// A heading's line in the codes: [start, end), its line end behind it; level 1 is the highest.
// `pictures`, when below `start`, is where the picture lines the reader put just in front of
// the heading begin (a frontispiece).
struct HeadingLine {
    std::size_t start = 0;
    std::size_t end = 0;
    int level = 1;
    std::size_t pictures = std::string::npos;
};

// The level of heading that starts the chapters, by the rule every structured book follows:
// the highest that occurs more than once, else the highest at all; 0 for none. Headings
// without text do not count.
int HeadingChapterLevel(const std::string& codes, const std::vector<HeadingLine>& headings);

// Puts "_CHA" and "_TIL title" in place of each heading line of the chapter level, as the
// Insert New Chapter button puts them: the heading's text is the title, its runs of white
// space one space; its picture lines go behind them. `headings` in the order of the text.
// The "?" marks in `unmapped` follow their characters. Gives the number of chapters made.
int MakeHeadingChapters(std::string& codes, const std::vector<HeadingLine>& headings, Unmapped& unmapped);

}  // namespace gdx::fmt
