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

}  // namespace
}  // namespace gdx
