// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_model.h"

#include "formats/documents/common/document_text.h"

#include <algorithm>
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

// Where the chapters start: where the table of contents says, else at every heading of one level.
struct ChapterStarts {
    bool byContents = false;
    int level = 0;  // 0: no chapters by headings

    // The title of the chapter that starts at `block`, if one does.
    std::optional<QString> TitleAt(const DocumentBlock& block) const
    {
        if (byContents)
            return block.chapterTitle;
        if (level > 0 && block.heading == level && HasText(block))
            return block.text;
        return std::nullopt;
    }
    // Whether the block that starts a chapter is its title and nothing more: a heading.
    bool IsTitleOnly(const DocumentBlock& block) const { return !byContents || block.heading > 0; }
};

// A picture on its own, which no chapter starts at.
bool IsLonePicture(const DocumentBlock& block)
{
    return !block.picture.isEmpty() && !block.chapterTitle;
}

void Put(detail::DocumentText& out, const DocumentBlock& block, const ChapterStarts& starts, int& chapters)
{
    if (const std::optional<QString> title = starts.TitleAt(block)) {
        Chapter(out, *title);
        ++chapters;
        if (starts.IsTitleOnly(block))
            return;
    }
    Block(out, block);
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
    const ChapterStarts starts {
        byContents, chapters == ChapterMode::Auto && !byContents ? ChapterLevel(model) : 0};
    const std::vector<DocumentBlock>& blocks = model.blocks;
    for (std::size_t i = 0; i < blocks.size() && !out.Budget().Exceeded();) {
        // Pictures with nothing between them and the start of a chapter (a frontispiece)
        // belong to that chapter: their lines go after its command lines.
        std::size_t next = i;
        while (next < blocks.size() && IsLonePicture(blocks[next]))
            ++next;
        if (next == i || next == blocks.size() || !starts.TitleAt(blocks[next])) {
            // No chapter after them: the pictures where they stand, each looked at once.
            for (const std::size_t end = std::max(next, i + 1); i < end; ++i)
                Put(out, blocks[i], starts, loaded.chapters);
            continue;
        }
        const DocumentBlock& opening = blocks[next];
        Chapter(out, *starts.TitleAt(opening));
        ++loaded.chapters;
        for (; i < next; ++i)
            Block(out, blocks[i]);
        if (!starts.IsTitleOnly(opening))
            Block(out, opening);
        i = next + 1;
    }
    loaded.codes = out.Finish();
    if (out.Budget().Exceeded() || model.budget.Exceeded()) {
        loaded.codes.clear();
        loaded.error = TooMuchText();
    }
    return loaded;
}

}  // namespace gdx::fmt
