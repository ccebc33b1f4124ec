// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gdx {

// Whether `line` (no line end) is a chapter heading: "CHAPTER IV.", "Chapter 12", "BOOK II",
// "PART ONE", "Book the Second" is not: a keyword (CHAPTER, BOOK, PART, in capitals or with
// a capital), a number in digits, Roman numerals or English words, then nothing, or a '.' or
// ':' and perhaps a title ("CHAPTER IV. THE RETURN"). Spaces around it do not count.
bool IsChapterHeading(std::string_view line);

// Replaces each chapter heading that stands alone between blank lines (or the text's
// start and end) with the lines the Insert New Chapter button inserts: "_CHA", then "_TIL "
// and the heading. Appends the result to `out`; returns how many headings it replaced.
std::size_t MakeChapters(std::string_view text, std::string& out);
// How many headings MakeChapters would replace, without making the text.
std::size_t CountChapters(std::string_view text);

}  // namespace gdx
