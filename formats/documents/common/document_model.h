// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page as the web's readers (HTML, Markdown, EPUB) see it: a list of blocks, each a
// paragraph or a heading with its text, perhaps a list label, perhaps the start of a chapter
// the book's table of contents names.
#include "formats/documents/common/document_budget.h"
#include "formats/documents/common/document_text.h"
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
    bool note =
        false;  // a paragraph of a note, which goes after the book's text; its label is the note's mark
    // Set by a book's table of contents: a chapter starts here under this title.
    std::optional<QString> chapterTitle;
};

// A page's blocks in reading order, and what their text has cost so far. A page is gathered
// whole before it is written: a title page is left out whole, and a list item's label waits
// for its text.
struct DocumentModel {
    std::vector<DocumentBlock> blocks;
    TextBudget budget;
    QString title;  // the page's own title (HTML's <title>), its white space one space
};

// Writes the blocks through the writer every document reader shares: a line per block, its
// label and a space in front of its text, a heading marked as one, a picture's block its
// "_PIC" line. With `chapters` Auto, a block the table of contents names starts its chapter
// there (a heading's text is then the chapter's title only).
void WriteBlocks(const DocumentModel& page, detail::DocumentText& out, ChapterMode chapters);

}  // namespace gdx::fmt
