// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/split_commands.h"

#include "core/line_fitter.h"

#include <gtest/gtest.h>

namespace gdx {

// How a failing case prints its entries.
void PrintTo(const SplitCommand& s, std::ostream* out)
{
    *out << s.lineNumber << ": " << s.line;
}

namespace {

const std::string kLong(45, 'a');  // 180 px: wider than the TI-89's screen, not the TI-92+'s

struct Case {
    const char* name;
    std::string text;
    std::int32_t width;
    bool wrap;
    std::vector<SplitCommand> expected;
};

class SplitCommandsTest : public testing::TestWithParam<Case> {};

// Through the real fitter: which command lines its breaks land in.
TEST_P(SplitCommandsTest, FindsTheCommandLinesTheFitterBroke)
{
    const Case& c = GetParam();
    PlainFitHost host(c.width, c.wrap);
    const FitResult fitted = FitLines(c.text, host);
    EXPECT_EQ(SplitCommandLines(c.text, fitted.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandsTest,
    testing::Values(
        Case{"long_title_on_ti89", "_CHA\r\n_TIL The Lighthouse Keeper " + kLong + "\r\nBody", 160,
             true, {{2, "_TIL The Lighthouse Keeper " + kLong}}},
        Case{"same_title_fits_ti92", "_CHA\r\n_TIL " + kLong + "\r\nBody", 240, true, {}},
        Case{"body_lines_are_not_reported", "_CHA\r\n_TIL Short\r\n" + kLong + " " + kLong, 160,
             true, {}},
        Case{"picture_name_without_wrap", "x\r\n\r\n_PIC " + kLong, 160, false,
             {{3, "_PIC " + kLong}}},
        Case{"two_commands_and_body", "_TIL " + kLong + "\r\n" + kLong + "\r\n_PIC " + kLong + "\r\n",
             160, true, {{1, "_TIL " + kLong}, {3, "_PIC " + kLong}}},
        Case{"closing_break_is_no_split", "_BRK", 160, true, {}},
        Case{"a_lone_cr_does_not_end_a_line", "ab\rc\r\n_TIL " + kLong, 160, true,
             {{2, "_TIL " + kLong}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Fitted texts written out by hand: a break is whatever CR LF the text did not have.
TEST(SplitCommandLines, TellsInsertedBreaksFromTheTextsOwn)
{
    EXPECT_EQ(SplitCommandLines("_PIC ab", "_PIC \r\nab\r\n"),
              (std::vector<SplitCommand>{{1, "_PIC ab"}}));
    EXPECT_TRUE(SplitCommandLines("_PIC a\r\nb", "_PIC a\r\nb\r\n").empty());
    EXPECT_TRUE(SplitCommandLines("", "").empty());
    EXPECT_EQ(SplitCommandLines("a\r\n_TIL x y", "a\r\n_TIL x \r\ny\r\n"),
              (std::vector<SplitCommand>{{2, "_TIL x y"}}));
}

// Through the real fitter: every line of the text begins in the fitted text where its own
// first characters stand after the break in front of it, however many breaks came before.
TEST(FittedLineStart, FindsEachLineBehindTheInsertedBreaks)
{
    const std::vector<std::string> lines = {"_TIL " + kLong, kLong + " " + kLong, "", "ab", "_PIC " + kLong, "end"};
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    PlainFitHost host(160, true);
    const std::string fitted = FitLines(text, host).text;
    ASSERT_GT(fitted.size(), text.size() + 6);  // breaks went into the first lines
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const std::size_t start = FittedLineStart(text, fitted, n);
        const std::string_view head = std::string_view(lines[n - 1]).substr(0, 4);
        ASSERT_LE(start, fitted.size()) << "line " << n;
        EXPECT_EQ(std::string_view(fitted).substr(start, head.size()), head) << "line " << n;
        if (n > 1)
            EXPECT_EQ(std::string_view(fitted).substr(start - 2, 2), "\r\n") << "line " << n;
    }
    EXPECT_EQ(FittedLineStart(text, fitted, 1), 0u);
    EXPECT_EQ(FittedLineStart(text, fitted, lines.size() + 5), fitted.size());
}

// Written out by hand: a line right behind a break the fitter made, and a lone CR.
TEST(FittedLineStart, CountsOnlyTheTextsOwnLineEnds)
{
    EXPECT_EQ(FittedLineStart("_PIC ab\r\ncd", "_PIC \r\nab\r\ncd\r\n", 2), 11u);
    EXPECT_EQ(FittedLineStart("a\rb\r\nc", "a\rb\r\nc\r\n", 2), 5u);
    EXPECT_EQ(FittedLineStart("", "", 3), 0u);
}

}  // namespace
}  // namespace gdx
