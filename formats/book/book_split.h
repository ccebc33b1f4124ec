// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// The size of the text variable that holds `codes` (what TextVarBody(codes).size() gives),
// counted without building it.
std::size_t TextVarSize(std::string_view codes);

// A chapter too large for one variable, cut in front of `cutLine`. Lines count from 1 in
// the text that was split.
struct ChapterCut {
    std::size_t chapterLine = 0;  // the chapter's "_CHA" line (1 for text in front of any)
    std::size_t cutLine = 0;
    bool insideLine = false;  // the line itself was too large and was cut
};

struct BookSplit {
    std::vector<std::string_view> parts;  // views into the text, in order, covering all of it
    std::vector<ChapterCut> cuts;
};

// Splits a text whose variable would exceed `limit` bytes into parts that each fit: in front
// of chapter starts ("_CHA" lines), each part holding as many whole chapters as fit; a chapter
// too large on its own is cut at line ends (and a line too large, which only a text never
// laid out can hold, anywhere). A text that fits stays one part.
BookSplit SplitBook(std::string_view codes, std::size_t limit = kMaxTextVarSize);

// The variable names of `count` parts of a book named `base` (a valid variable name): the
// base alone for one part, else the base shortened as needed and numbered from 1 so that
// every name has at most 8 characters.
QStringList PartNames(const QString& base, std::size_t count);

// One line saying where a chapter was cut, for the user.
QString DescribeCut(const ChapterCut& cut);

}  // namespace gdx::fmt
