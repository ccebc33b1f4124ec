// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A book as its structured readers (HTML, Markdown, EPUB) see it: a list of blocks, each a
// paragraph or a heading with its text, perhaps a list label, perhaps the start of a chapter
// the book's table of contents names. One writer turns it into calculator text, with the
// reader's chapter command wherever a chapter starts.
#include "formats/documents/common/document_budget.h"
#include "formats/documents/common/loaded_text.h"

#include <QString>
#include <optional>
#include <vector>

namespace gdx::fmt {

struct DocumentBlock {
    int heading = 0;  // 1 to 6: a heading of that level; 0: a paragraph, a list item, a cell
    QString label;    // a list item's label ("1.", "a)", a bullet), in front of its text
    QString text;     // its runs of text, '\n' where a line breaks inside the block
    QString picture;  // not empty: the block is the picture of this name, on a line of its own
    // Set by a book's table of contents: a chapter starts here under this title.
    std::optional<QString> chapterTitle;
};

// The blocks in reading order, and what their text has cost so far.
struct DocumentModel {
    std::vector<DocumentBlock> blocks;
    TextBudget budget;
};

// The level of heading that starts the chapters: the highest one that occurs more than once
// (a book's one title heading above its chapters is not a chapter), else the highest one
// that occurs at all; 0 for a book without headings.
int ChapterLevel(const DocumentModel& model);

// A chapter's title as one line: runs of white space (line breaks too) become one space.
QString ChapterTitleLine(const QString& title);

// The calculator text of the model: a line per block, its label and a space in front of
// its text, a picture's block its "_PIC" line. With `chapters` Auto each chapter starts with "_CHA" and "_TIL
// " and its title on lines of their own, as the Insert New Chapter button puts them: where the table of
// contents says when the model has one, else at every heading of ChapterLevel (which then
// gives its text as the title only). The count of chapters made is in `chapters`.
LoadedText WriteDocument(const DocumentModel& model, ChapterMode chapters);

}  // namespace gdx::fmt
