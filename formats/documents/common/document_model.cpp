// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_model.h"

namespace gdx::fmt {
namespace {

// Whitespace alone, line breaks included, counts as no text.
bool HasText(const DocumentBlock& block)
{
    return !block.text.trimmed().isEmpty();
}

// The text between line breaks a run at a time.
void Lines(detail::DocumentText& out, QStringView text)
{
    // Only a line feed that was found gives a break: "a" and a line feed write the text, one
    // break, then nothing on the last pass, where start equals the size.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            out.Text(text.sliced(start, end - start));
        if (end < text.size())
            out.LineBreak();
        start = end + 1;
    }
}

void Block(detail::DocumentText& out, const DocumentBlock& block)
{
    // A picture wins: the block's text, label and note flag are then ignored.
    if (!block.picture.isEmpty())
        return out.Picture(block.picture);
    if (!HasText(block) && block.label.isEmpty())
        return;
    if (block.note) {
        out.BeginNote(block.label);
        Lines(out, block.text);
        return out.EndNote();
    }
    out.SoftParagraphEnd();
    if (block.heading > 0)
        out.MarkHeading(block.heading);
    if (!block.label.isEmpty()) {
        out.Text(block.label);
        out.Char(u' ');
    }
    Lines(out, block.text);
    out.ParagraphEnd();
}

}  // namespace

void WriteBlocks(const DocumentModel& page, detail::DocumentText& out, ChapterMode chapters)
{
    for (const DocumentBlock& block : page.blocks) {
        // Tested between blocks, so the block that overspends still runs to its end and the next
        // is not begun.
        if (out.Budget().Exceeded())
            return;
        if (chapters == ChapterMode::Auto && block.chapterTitle) {
            out.Chapter(*block.chapterTitle);
            // A heading already passed on as the chapter title is not written again; a block
            // without a heading level still gives its text.
            if (block.heading > 0)
                continue;
        }
        Block(out, block);
    }
}

}  // namespace gdx::fmt
