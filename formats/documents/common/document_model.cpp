// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_model.h"

#include "formats/documents/common/document_text.h"

#include <array>

namespace gdx::fmt {
namespace {

constexpr int kLevels = 6;

bool HasText(const DocumentBlock& block)
{
    return !block.text.trimmed().isEmpty();
}

bool HasTableOfContents(const DocumentModel& model)
{
    for (const DocumentBlock& block : model.blocks)
        if (block.chapterTitle)
            return true;
    return false;
}

// The chapter command as Insert puts it at the start of a line, the title mapped as the
// Title field's text is.
void Chapter(detail::DocumentText& out, const QString& title)
{
    out.SoftParagraphEnd();
    out.Text(u"_CHA");
    out.ParagraphEnd();
    out.Text(u"_TIL ");
    out.Text(ChapterTitleLine(title));
    out.ParagraphEnd();
}

void Block(detail::DocumentText& out, const DocumentBlock& block)
{
    if (!block.picture.isEmpty())
        return out.Picture(block.picture);
    if (!HasText(block) && block.label.isEmpty())
        return;
    out.SoftParagraphEnd();
    if (!block.label.isEmpty()) {
        out.Text(block.label);
        out.Char(u' ');
    }
    // The text between line breaks a run at a time.
    const QStringView text = block.text;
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
    out.ParagraphEnd();
}

}  // namespace

int ChapterLevel(const DocumentModel& model)
{
    std::array<int, kLevels + 1> count {};
    for (const DocumentBlock& block : model.blocks)
        if (block.heading >= 1 && block.heading <= kLevels && HasText(block))
            ++count[block.heading];
    for (int level = 1; level <= kLevels; ++level)
        if (count[level] > 1)
            return level;
    for (int level = 1; level <= kLevels; ++level)
        if (count[level] > 0)
            return level;
    return 0;
}

QString ChapterTitleLine(const QString& title)
{
    return title.simplified();
}

LoadedText WriteDocument(const DocumentModel& model, ChapterMode chapters)
{
    LoadedText loaded;
    detail::DocumentText out(loaded.unmapped);
    const bool byContents = chapters == ChapterMode::Auto && HasTableOfContents(model);
    const int level = chapters == ChapterMode::Auto && !byContents ? ChapterLevel(model) : 0;
    for (const DocumentBlock& block : model.blocks) {
        if (byContents && block.chapterTitle) {
            Chapter(out, *block.chapterTitle);
            ++loaded.chapters;
            if (block.heading > 0)
                continue;  // the heading the contents point at is the title
        } else if (level > 0 && block.heading == level && HasText(block)) {
            Chapter(out, block.text);
            ++loaded.chapters;
            continue;
        }
        Block(out, block);
        if (out.Budget().Exceeded())
            break;
    }
    loaded.codes = out.Finish();
    if (out.Budget().Exceeded() || model.budget.Exceeded()) {
        loaded.codes.clear();
        loaded.error = TooMuchText();
    }
    return loaded;
}

}  // namespace gdx::fmt
