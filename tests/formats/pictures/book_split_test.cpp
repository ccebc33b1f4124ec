// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/book/book_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using gdx::fmt::PartNames;
using gdx::fmt::SplitBook;
using gdx::fmt::TextVarSize;

namespace {

// A chapter of `lines` lines of 38 characters each, after its two command lines.
std::string Chapter(int number, int lines)
{
    std::string text = "_CHA\r\n_TIL Chapter " + std::to_string(number) + "\r\n";
    for (int i = 0; i < lines; ++i)
        text += std::string(36, char('a' + (number + i) % 26)) + " .\r\n";
    return text;
}

bool StartsChapter(std::string_view part)
{
    return part.starts_with("_CHA\r\n");
}

}  // namespace

TEST(TextVarSize, CountsWhatTheVariableHolds)
{
    for (std::string_view codes : {"", "ab", "ab\r\n", "ab\r\ncd", "a\rb\nc", "\r\n\r\n", "a\n\r"})
        EXPECT_EQ(TextVarSize(codes), gdx::fmt::TextVarBody(codes).size()) << testing::PrintToString(codes);
}

TEST(SplitBook, ATextThatFitsStaysWhole)
{
    const std::string text = Chapter(1, 10) + Chapter(2, 10);
    const auto split = SplitBook(text);
    ASSERT_EQ(split.parts.size(), 1u);
    EXPECT_EQ(split.parts[0], text);
    EXPECT_TRUE(split.cuts.empty());
    EXPECT_EQ(SplitBook("").parts.size(), 1u);
}

TEST(SplitBook, LongBookSplitsInFrontOfChaptersAndCutsOnlyTheChapterTooLarge)
{
    // About 200 KB: an opening, chapters of various sizes and one of about 70 KB.
    std::string text = "A book\r\nby someone\r\n";
    const int sizes[] = {300, 40, 900, 1750, 20, 600, 5, 1100, 400, 30, 250};
    int number = 0;
    for (int lines : sizes)
        text += Chapter(++number, lines);
    ASSERT_GT(text.size(), 200'000u);
    const std::size_t bigChapter = text.find("_TIL Chapter 4\r\n") - 6;

    const auto split = SplitBook(text);
    ASSERT_GE(split.parts.size(), 4u);
    std::string joined;
    for (std::size_t i = 0; i < split.parts.size(); ++i) {
        const std::string_view part = split.parts[i];
        EXPECT_LE(TextVarSize(part), 65535u) << "part " << i;
        // A part starts a chapter unless it goes on with the one too large.
        const std::size_t at = joined.size();
        const bool insideBig = at > bigChapter && at < text.find("_CHA\r\n_TIL Chapter 5");
        if (i > 0) {
            EXPECT_EQ(StartsChapter(part), !insideBig) << "part " << i;
        }
        // Greedy: the next part's first chapter would not have fitted here.
        if (i + 1 < split.parts.size() && !insideBig && StartsChapter(split.parts[i + 1])) {
            const std::string_view next = split.parts[i + 1];
            const std::size_t nextChapter = next.find("\r\n_CHA\r\n", 1);
            const std::size_t length = nextChapter == std::string_view::npos ? next.size() : nextChapter + 2;
            EXPECT_GT(TextVarSize(part) + length, 65535u) << "part " << i;
        }
        joined += part;
    }
    EXPECT_EQ(joined, text);
    ASSERT_EQ(split.cuts.size(), 1u);
    const std::size_t chapterLine =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + bigChapter, '\n'));
    EXPECT_EQ(split.cuts[0].chapterLine, chapterLine);
    EXPECT_GT(split.cuts[0].cutLine, chapterLine);
    EXPECT_FALSE(split.cuts[0].insideLine);
    EXPECT_TRUE(gdx::fmt::DescribeCut(split.cuts[0]).contains(QString::number(chapterLine)));
}

TEST(SplitBook, SmallLimitsShowWhereThePartsEnd)
{
    // Limits so small that the cuts can be checked by eye. 5 bytes of every variable are
    // not the text's, so a limit of 25 leaves 20.
    struct Case {
        std::string text;
        std::size_t limit;
        std::vector<std::string> parts;
        // clang-format off
    } cases[] = {
        {"_CHA\r\nab\r\n_CHA\r\ncd\r\n", 25, {"_CHA\r\nab\r\n_CHA\r\ncd\r\n"}},
        {"_CHA\r\nab\r\n_CHA\r\ncd\r\n", 15, {"_CHA\r\nab\r\n", "_CHA\r\ncd\r\n"}},
        {"intro\r\n_CHA\r\nab\r\n_CHA\r\ncd\r\n", 22, {"intro\r\n_CHA\r\nab\r\n", "_CHA\r\ncd\r\n"}},
        {"_CHA\r\naaaa\r\nbbbb\r\ncccc\r\n_CHA\r\nd\r\n", 17, {"_CHA\r\naaaa\r\n", "bbbb\r\ncccc\r\n", "_CHA\r\nd\r\n"}},
        // The rest of a chapter cut in two takes the next chapter in when it fits.
        {"_CHA\r\naaaa\r\nbbbb\r\nc\r\n_CHA\r\nd", 22, {"_CHA\r\naaaa\r\n", "bbbb\r\nc\r\n_CHA\r\nd"}},
        // A line too large for a part (zero-width codes can make one) is cut inside.
        {std::string(20, '\x01') + "\r\n", 17, {std::string(12, '\x01'), std::string(8, '\x01') + "\r\n"}},
        // Only a line "_CHA" starts a chapter.
        {"_CHAP\r\nabcd\r\n_CHA", 14, {"_CHAP\r\n", "abcd\r\n", "_CHA"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto split = SplitBook(c.text, c.limit);
        std::vector<std::string> parts(split.parts.begin(), split.parts.end());
        EXPECT_EQ(parts, c.parts) << testing::PrintToString(c.text) << " limit " << c.limit;
        for (const std::string& part : parts)
            EXPECT_LE(TextVarSize(part), c.limit);
    }
}

TEST(PartNames, NumberTheBaseShortenedToEightCharacters)
{
    struct Case {
        const char* base;
        std::size_t count;
        QStringList names;
        // clang-format off
    } cases[] = {
        {"book", 1, {"book"}},
        {"lighthou", 1, {"lighthou"}},
        {"book", 3, {"book1", "book2", "book3"}},
        {"lighthou", 2, {"lightho1", "lightho2"}},
        {"abcdefg", 12, {"abcdef1", "abcdef2", "abcdef3", "abcdef4", "abcdef5", "abcdef6", "abcdef7", "abcdef8",
                         "abcdef9", "abcdef10", "abcdef11", "abcdef12"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(PartNames(QString::fromLatin1(c.base), c.count), c.names) << c.base << " " << c.count;
}
