// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/reflow/plain_chapters.h"
#include "core/reflow/reflow.h"

namespace gdx {
namespace {

// Checks chapter making at three levels: which single line reads as a heading, which headings in a
// text are replaced by a _CHA and _TIL pair, and when ShapePlainText does this to a whole text.
// The levels build on each other, so a change to the heading rule can show up in the later tests
// as well.
TEST(IsChapterHeading, TellsHeadingsFromSentences)
{
    // The lower-case "chapter ix" is the one entry expected to fail, which the comparison in the
    // loop turns into an expected false.
    for (const char* heading : {"CHAPTER IV.", "Chapter 12", "BOOK II", "PART ONE", "  CHAPTER I.  ",
             "Part Twenty-One", "CHAPTER XII. THE RETURN", "Book 3: The Sea", "chapter ix"})
        EXPECT_EQ(IsChapterHeading(heading), std::string_view(heading) != "chapter ix") << heading;
    for (const char* line :
        {"Chapter", "CHAPTER", "Chapter the Last", "Part two of the plan failed.", "Book 12345", "PARTY ONE",
            "BoOK II", "Chapter 12 was the best of them", "CHAPTER IV.THE END", "The Chapter 4",
            "CHAPTER I. A TITLE SO LONG THAT NO BOOK WOULD EVER PRINT IT ABOVE ITS CHAPTER TEXT"})
        EXPECT_FALSE(IsChapterHeading(line)) << line;
}

TEST(MakeChapters, ReplacesHeadingsThatStandAloneAsTheInsertButtonWould)
{
    // Of the five headings three count: "Chapter 2" has text right in front and "BOOK III" text
    // right behind. The first and last lines show that the edge of the text serves as a blank
    // line, and PART TWO that the spaces around a heading are dropped.
    const std::string text =
        "CHAPTER I.\r\n\r\nIt began.\r\nChapter 2\r\nstays: no blank line in front.\r\n\r\n"
        "  PART TWO  \r\n\r\nBOOK III\r\nstays: no blank line behind.\r\n\r\nChapter 4";
    std::string made;
    EXPECT_EQ(CountChapters(text), 3u);
    EXPECT_EQ(MakeChapters(text, made), 3u);
    EXPECT_EQ(made,
        "_CHA\r\n_TIL CHAPTER I.\r\n\r\nIt began.\r\nChapter 2\r\nstays: no blank line in front.\r\n\r\n"
        "_CHA\r\n_TIL PART TWO\r\n\r\nBOOK III\r\nstays: no blank line behind.\r\n\r\n_CHA\r\n_TIL Chapter "
        "4");
}

TEST(ShapePlainText, MakesChaptersOnlyOfABookWithSeveralAndNoneOfItsOwn)
{
    // One heading is no book's structure: a letter that says "Part one" is left alone.
    EXPECT_FALSE(ShapePlainText("Dear Anne,\n\nPART ONE\n\nis done.\n", {}).changed);
    // Only the inserted pair is joined by CR LF; the text's own LF line ends stay.
    const ShapedText two = ShapePlainText("PART ONE\n\nis done.\n\nPART TWO\n\nis not.\n", {});
    EXPECT_EQ(two.chapters, 2u);
    EXPECT_EQ(two.text, "_CHA\r\n_TIL PART ONE\n\nis done.\n\n_CHA\r\n_TIL PART TWO\n\nis not.\n");
    // A text with chapter commands of its own was made for the reader already.
    EXPECT_FALSE(ShapePlainText("_CHA\n_TIL One\nPART ONE\n\nx\n\nPART TWO\n\ny\n", {}).changed);
    // Reflow is still on Auto, so this also shows that no lines were joined.
    EXPECT_FALSE(
        ShapePlainText("PART ONE\n\nx\n\nPART TWO\n\ny\n", {ReflowMode::Auto, ChapterMode::None}).changed);
}

}  // namespace
}  // namespace gdx
