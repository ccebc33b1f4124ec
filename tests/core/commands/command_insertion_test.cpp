// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/commands/command_insertion.h"

namespace gdx {
namespace {

// Checks what InsertCommand returns for a command at a caret position: the command's text plus the
// CR LF pairs that keep it on lines of its own. Each table row holds the expected insertion and
// the whole text after that insertion has replaced the selection, so the test runs the same edit
// and compares both. A separate test passes carets that lie beyond the end of the text.
struct InsertCase {
    const char* name;
    std::string text;
    std::size_t selStart;
    std::size_t selLength;
    Command command;
    // PageBreak ignores it; Chapter and Picture put it unchanged behind their space, and that
    // space stays even when the argument is empty.
    std::string argument;
    std::string inserted;
    std::string result;  // the text after the selection is replaced
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of InsertCase; failures then show the row's name.
void PrintTo(const InsertCase& c, std::ostream* out)
{
    *out << c.name;
}

class InsertTable : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertTable, PutsTheCommandOnLinesOfItsOwn)
{
    const InsertCase& c = GetParam();
    // The selection's length is not passed, so the insertion can depend only on the text around
    // selStart, including characters about to be replaced.
    const std::string inserted = InsertCommand(c.text, c.selStart, c.command, c.argument);
    EXPECT_EQ(inserted, c.inserted);
    std::string edited = c.text;
    // A selLength of 0 makes this a plain insertion. For "abcd" with start 1 and length 2 it drops
    // "bc" and keeps "a" and "d" around the command.
    edited.replace(c.selStart, c.selLength, inserted);
    EXPECT_EQ(edited, c.result);
}

// In these rows no leading break is added at the start of the text or behind an LF, and no
// trailing one at the end or in front of a CR. In "abc\r\nxyz" caret 3 therefore gets only a
// leading break and caret 5 only a trailing one.
INSTANTIATE_TEST_SUITE_P(EdgeCases, InsertTable,
    testing::Values(InsertCase {"empty_editor", "", 0, 0, Command::PageBreak, "", "_BRK", "_BRK"},
        InsertCase {"end_of_an_open_line", "abc", 3, 0, Command::PageBreak, "", "\r\n_BRK", "abc\r\n_BRK"},
        InsertCase {
            "in_front_of_a_CR", "abc\r\nxyz", 3, 0, Command::PageBreak, "", "\r\n_BRK", "abc\r\n_BRK\r\nxyz"},
        InsertCase {"behind_an_LF", "abc\r\nxyz", 5, 0, Command::Picture, "logo", "_PIC logo\r\n",
            "abc\r\n_PIC logo\r\nxyz"},
        InsertCase {"chapter_at_the_start", "Hello", 0, 0, Command::Chapter, "Intro",
            "_CHA\r\n_TIL Intro\r\n", "_CHA\r\n_TIL Intro\r\nHello"},
        InsertCase {"chapter_without_title_keeps_its_space", "", 0, 0, Command::Chapter, "", "_CHA\r\n_TIL ",
            "_CHA\r\n_TIL "},
        InsertCase {"picture_without_name_keeps_its_space", "", 0, 0, Command::Picture, "", "_PIC ", "_PIC "},
        InsertCase {
            "selection_is_replaced", "abcd", 1, 2, Command::PageBreak, "", "\r\n_BRK\r\n", "a\r\n_BRK\r\nd"},
        InsertCase {"lone_CR_in_front_still_needs_a_break", "a\rb", 2, 0, Command::PageBreak, "",
            "\r\n_BRK\r\n", "a\r\r\n_BRK\r\nb"},
        InsertCase {"lone_LF_behind_still_needs_a_break", "a\nb", 1, 0, Command::PageBreak, "",
            "\r\n_BRK\r\n", "a\r\n_BRK\r\n\nb"},
        InsertCase {"page_break_ignores_an_argument", "", 0, 0, Command::PageBreak, "x", "_BRK", "_BRK"},
        InsertCase {"argument_taken_as_typed", "", 0, 0, Command::Chapter, " Two  words\xAE",
            "_CHA\r\n_TIL  Two  words\xAE", "_CHA\r\n_TIL  Two  words\xAE"}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST(InsertCommand, CaretBeyondTheTextCountsAsTheEnd)
{
    // Caret 99 counts as 2 in "ab", behind an open line that needs a break first; in "a\r\n" it
    // counts as 3, behind the LF, where none is needed.
    EXPECT_EQ(InsertCommand("ab", 99, Command::PageBreak, ""), "\r\n_BRK");
    EXPECT_EQ(InsertCommand("a\r\n", 99, Command::PageBreak, ""), "_BRK");
}

}  // namespace
}  // namespace gdx
