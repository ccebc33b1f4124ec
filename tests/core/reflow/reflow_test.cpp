// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/reflow/reflow.h"

namespace gdx {
namespace {

// Checks how hard-wrapped lines are joined into paragraphs and how the wrapping column is found. A
// table of small cases drives JoinWrappedLines at a fixed width, generated prose tests WrapWidth,
// and ShapePlainText is run on whole texts, among them a book read from data files, to see both
// steps work together. WithCrLf turns LF texts into their CR LF twins so that both kinds of line
// end are covered; it puts a CR in front of each LF without looking for one already there, so its
// input must have LF alone.
std::string WithCrLf(const std::string& text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// One text and what joining makes of it. A case whose lines must all be kept has the same string
// in text and joined, and 0 paragraphs.
struct JoinCase {
    const char* name;
    std::string text;    // lines ending in LF; each case runs with CR LF too
    std::string joined;  // at the width of 40 columns
    // Counts the paragraphs in which something was joined, not the line ends removed:
    // wrapped_paragraph loses two line ends and counts 1.
    std::size_t paragraphs;
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its name.
void PrintTo(const JoinCase& c, std::ostream* out)
{
    *out << c.name;
}

class JoinTable : public testing::TestWithParam<JoinCase> {};

// Runs the case with both kinds of line end and expects the same count. The CR LF result must
// equal the converted LF result, so the CR may not count towards a line's width and the line ends
// that are kept must stay CR LF.
TEST_P(JoinTable, JoinsFullLinesThatTheNextContinues)
{
    const JoinCase& c = GetParam();
    std::string lf, crlf;
    EXPECT_EQ(JoinWrappedLines(c.text, 40, lf), c.paragraphs);
    EXPECT_EQ(lf, c.joined);
    EXPECT_EQ(JoinWrappedLines(WithCrLf(c.text), 40, crlf), c.paragraphs);
    EXPECT_EQ(crlf, WithCrLf(c.joined));
}

// Every line below that is kept would be joined but for the rule it shows: it is full at
// 40 columns (its length and the next line's first word pass 40).
INSTANTIATE_TEST_SUITE_P(Rules, JoinTable,
    testing::Values(
        JoinCase {"wrapped_paragraph",
            "It was the best of times, it was the\nworst of times, it was the age of\nwisdom.\n",
            "It was the best of times, it was the worst of times, it was the age of wisdom.\n", 1},
        JoinCase {"two_paragraphs_and_trailing_spaces",
            "The rain fell on the roofs of the town  \nall night.\n\nIn the morning the streets shone "
            "like\nglass.",
            "The rain fell on the roofs of the town all night.\n\nIn the morning the streets shone like "
            "glass.",
            2},
        JoinCase {"first_line_indented", "    The old man walked to the harbour\nevery morning.\n",
            "    The old man walked to the harbour every morning.\n", 1},
        JoinCase {"short_last_line_before_an_indented_paragraph",
            "He had waited there for forty years, and\nmore.\n  She came at last in the spring of "
            "the\nyear.\n",
            "He had waited there for forty years, and more.\n  She came at last in the spring of the year.\n",
            2},
        JoinCase {"verse",
            "Tyger Tyger, burning bright,\nIn the forests of the night;\nWhat immortal hand or eye,\n",
            "Tyger Tyger, burning bright,\nIn the forests of the night;\nWhat immortal hand or eye,\n", 0},
        JoinCase {"table",
            "Harrowmere harbour          1 mile\nSkerry Point                3 miles\nBlack\tRocks 5 miles "
            "and a long way more\nthan that\n",
            "Harrowmere harbour          1 mile\nSkerry Point                3 miles\nBlack\tRocks 5 miles "
            "and a long way more\nthan that\n",
            0},
        JoinCase {"list",
            "The ship carried three good things, namely:\n- salt fish from the far northern banks\n1. wool "
            "from the sheep of the high moors\n2) tar from the great forests of the east\na) rope\n",
            "The ship carried three good things, namely:\n- salt fish from the far northern banks\n1. wool "
            "from the sheep of the high moors\n2) tar from the great forests of the east\na) rope\n",
            0},
        JoinCase {"indented_quotation",
            "He read aloud the words on the stone:\n    Here lies one whose name was writ in\n    water, and "
            "whose fame was the wind\n    upon the sea.\n",
            "He read aloud the words on the stone:\n    Here lies one whose name was writ in\n    water, and "
            "whose fame was the wind\n    upon the sea.\n",
            0},
        JoinCase {"margin_text_behind_an_indented_block",
            "    Here lies one whose name was writ in\n    water, and whose fame was the wind and\nthe sea, "
            "he said, and closed the book.\n",
            "    Here lies one whose name was writ in\n    water, and whose fame was the wind and\nthe sea, "
            "he said, and closed the book.\n",
            0},
        JoinCase {"heading_in_capitals",
            "THE SECOND BOOK OF THE LIGHTHOUSE TALE\nThe storm came an hour before midnight,\nAND THEN ALL "
            "WAS QUIET\n",
            "THE SECOND BOOK OF THE LIGHTHOUSE TALE\nThe storm came an hour before midnight,\nAND THEN ALL "
            "WAS QUIET\n",
            0},
        JoinCase {"command_lines",
            "_TIL The Lantern-Keeper's Own Daughter\nstood there at the edge of the cliff and\n_PIC lamp\n",
            "_TIL The Lantern-Keeper's Own Daughter\nstood there at the edge of the cliff and\n_PIC lamp\n",
            0},
        JoinCase {"blank_line_of_spaces_ends_the_paragraph",
            "Ellen laughed, and answered that she had\n   \nno intention of going anywhere at all.\n",
            "Ellen laughed, and answered that she had\n   \nno intention of going anywhere at all.\n", 0}));

// Three spaces make a table's row wherever they stand in the line; two do not.
TEST(JoinWrappedLines, FindsARunOfThreeSpacesAnywhereInTheLine)
{
    for (std::size_t at = 0; at < 40; ++at)
        for (const std::size_t spaces : {2u, 3u}) {
            // With the x in front the line has 42 columns plus the spaces, 44 or 45 in all, so it
            // is past 40 wherever the run stands and only the run can prevent the join. The x also
            // keeps a run at 0 from being an indent, and at least two b's follow the run, so it is
            // never trailing space.
            const std::string line =
                std::string(at, 'a') + std::string(spaces, ' ') + std::string(41 - at, 'b');
            const std::string text = "x" + line + "\nnext words\n";
            std::string joined;
            JoinWrappedLines(text, 40, joined);
            EXPECT_EQ(joined, spaces == 3 ? text : "x" + line + " next words\n") << at << " " << spaces;
        }
}

// Binary mode keeps the file's line ends as they are on every platform. A file that can't be
// opened gives an empty string and no error, so a caller has to check for that.
std::string ReadData(const char* name)
{
    std::ifstream in(std::string(GLIMMERDEX_CORE_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A book's opening as the public-domain libraries wrap their texts at 70 columns, with a
// title, two chapter headings, an indented verse and an indented table.
TEST(ShapePlainText, JoinsTheParagraphsOfAWrappedBookAndMakesItsChapters)
{
    const std::string wrapped = ReadData("lantern_wrapped.txt");
    const std::string expected = ReadData("lantern_expected.txt");
    ASSERT_FALSE(wrapped.empty());
    EXPECT_EQ(WrapWidth(wrapped), 70u);
    for (const bool crlf : {false, true}) {
        const ShapedText shaped = ShapePlainText(crlf ? WithCrLf(wrapped) : wrapped, {});
        ASSERT_TRUE(shaped.changed);
        // _CHA and _TIL are joined by CR LF as the Insert button joins them.
        std::string want = WithCrLf(expected);
        // For the LF run, the CR is taken out of each CR LF in the expected text except those
        // right behind "_CHA". Erasing the CR leaves `at` on the LF, and the search goes on behind
        // it. The first line break must stand at offset 4 or later, since a smaller one would make
        // at - 4 wrap round and compare throw.
        if (!crlf)
            for (std::size_t at = want.find("\r\n"); at != std::string::npos; at = want.find("\r\n", at + 1))
                if (want.compare(at - 4, 4, "_CHA") != 0)
                    want.erase(at, 1);
        EXPECT_EQ(shaped.text, want) << (crlf ? "CR LF" : "LF");
        EXPECT_EQ(shaped.joinedParagraphs, 8u);
        EXPECT_EQ(shaped.chapters, 2u);
    }
}

TEST(ShapePlainText, LeavesTextsThatWereNotWrappedAlone)
{
    // A paragraph a line, as typed in an editor: long lines of every length.
    std::string typed;
    // The lengths jump about instead of gathering at a column: i = 8 gives 326 a's, and i = 9
    // gives 63 because 333 wraps to 33. The " end." adds five more.
    for (int i = 0; i < 40; ++i)
        typed += std::string(30 + (i * 37) % 300, 'a') + " end.\n";
    EXPECT_EQ(WrapWidth(typed), 0u);
    EXPECT_FALSE(ShapePlainText(typed, {}).changed);

    // One line over and over, every one as long as the others.
    std::string repeated;
    // Each line is 62 characters long, so a guess made from line lengths alone would answer 62.
    for (int i = 0; i < 40; ++i)
        repeated += "The keeper climbed the stairs of the lighthouse every evening.\n";
    EXPECT_EQ(WrapWidth(repeated), 0u);

    // Verse whose lines gather between 30 and 42 columns, most of them not full.
    const std::string verse =
        "The sea is calm to-night, the tide is full,\nThe moon lies fair upon the straits;\n"
        "on the French coast the light\nGleams and is gone; the cliffs of England stand,\n"
        "Glimmering and vast, out in the tranquil bay.\nCome to the window, sweet is the night-air!\n"
        "Only, from the long line of spray\nWhere the sea meets the moon-blanch'd land,\n"
        "Listen! you hear the grating roar\nOf pebbles which the waves draw back, and fling,\n";
    EXPECT_EQ(WrapWidth(verse), 0u);
    EXPECT_FALSE(ShapePlainText(verse, {}).changed);
    // Always joins what the next line continues, whatever the width.
    const ShapedText always = ShapePlainText(verse, {ReflowMode::Always, ChapterMode::None});
    EXPECT_EQ(always.joinedParagraphs, 1u);
    // The first LF being the last character proves that all ten lines became one.
    EXPECT_EQ(always.text.find('\n'), always.text.size() - 1);
}

TEST(ShapePlainText, NeverAndNoneLeaveAWrappedBookAsItIs)
{
    const std::string wrapped = ReadData("lantern_wrapped.txt");
    EXPECT_FALSE(ShapePlainText(wrapped, {ReflowMode::Never, ChapterMode::None}).changed);
    // Each step is switched off in turn to show that neither needs the other: the headings are
    // found in the unjoined text too, with the same count of 2 as when both steps run.
    const ShapedText chaptersOnly = ShapePlainText(wrapped, {ReflowMode::Never, ChapterMode::Auto});
    EXPECT_EQ(chaptersOnly.joinedParagraphs, 0u);
    EXPECT_EQ(chaptersOnly.chapters, 2u);
    const ShapedText joinedOnly = ShapePlainText(wrapped, {ReflowMode::Auto, ChapterMode::None});
    EXPECT_EQ(joinedOnly.chapters, 0u);
    EXPECT_EQ(joinedOnly.text.find("_CHA"), std::string::npos);
}

// Generated wrapped prose of every width the libraries use, each line at most the width.
TEST(WrapWidth, FindsTheColumnAGreedyWrapperUsed)
{
    for (const std::size_t width : {60u, 65u, 70u, 72u, 76u, 80u}) {
        std::string text;
        // Seeding with the width gives each width a text of its own that is the same on every run.
        std::size_t column = 0, lcg = width;
        for (int word = 0; word < 3000; ++word) {
            lcg = lcg * 1103515245 + 12345;
            // Takes the higher bits, as the low bits of such a generator repeat after short
            // cycles; the words are 1 to 11 letters long.
            const std::size_t length = 1 + (lcg >> 16) % 11;
            // A word moves down only if it and the space before it would pass the width. At width
            // 60 and column 55, a word of 4 ends exactly at 60 and stays, while one of 5 would
            // reach 61 and starts a new line. Testing for column 0 keeps a space or an empty line
            // from being put in front of a line's first word.
            if (column != 0 && column + 1 + length > width) {
                text += '\n';
                column = 0;
            } else if (column != 0) {
                text += ' ';
                ++column;
            }
            text.append(length, 'w');
            column += length;
            // Ends a paragraph after every 120 words, 25 in all, so the text also has last lines
            // that stop short of the width for a reason other than wrapping. Setting the column to
            // 0 lets the next word start its line without a space.
            if (word % 120 == 119) {
                text += "\n\n";
                column = 0;
            }
        }
        EXPECT_EQ(WrapWidth(text), width);
    }
}

}  // namespace
}  // namespace gdx
