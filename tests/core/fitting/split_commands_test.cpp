// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitting/split_commands.h"

#include "core/fitting/line_fitter.h"
#include "core/fitting/plain_fitter.h"
#include "tests/core/fitting/generated_text.h"
#include "tests/support/fitted_split_commands.h"

#include <gtest/gtest.h>

#include <array>

namespace gdx {

// How a failing case prints its entries.
void PrintTo(const SplitCommand& s, std::ostream* out)
{
    *out << s.lineNumber << ": " << s.line;
}

namespace {

const std::string kLong(45, 'a');  // 180 px: wider than the TI-89's screen, not the TI-92+'s
const std::string kFull(36, 'a');  // 144 px: with "_TIL " as wide as the TI-89's screen

struct Case {
    const char* name;
    std::string text;
    std::int32_t width;
    bool wrap;
    std::vector<SplitCommand> expected;
};

class SplitCommandsTest : public testing::TestWithParam<Case> {};

// Which command lines the real fitter's breaks land in, found in the text before layout and
// read off the layout.
TEST_P(SplitCommandsTest, FindsTheCommandLinesTheFitterBroke)
{
    const Case& c = GetParam();
    EXPECT_EQ(SplitCommandLines(c.text, c.width, c.wrap), c.expected);
    EXPECT_EQ(test::FittedSplitCommands(c.text, c.width, c.wrap), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandsTest,
    testing::Values(Case {"long_title_on_ti89", "_CHA\r\n_TIL The Lighthouse Keeper " + kLong + "\r\nBody",
                        160, true, {{2, "_TIL The Lighthouse Keeper " + kLong}}},
        Case {"same_title_fits_ti92", "_CHA\r\n_TIL " + kLong + "\r\nBody", 240, true, {}},
        Case {"body_lines_are_not_reported", "_CHA\r\n_TIL Short\r\n" + kLong + " " + kLong, 160, true, {}},
        Case {"picture_name_without_wrap", "x\r\n\r\n_PIC " + kLong, 160, false, {{3, "_PIC " + kLong}}},
        Case {"two_commands_and_body", "_TIL " + kLong + "\r\n" + kLong + "\r\n_PIC " + kLong + "\r\n", 160,
            true, {{1, "_TIL " + kLong}, {3, "_PIC " + kLong}}},
        Case {"closing_break_is_no_split", "_BRK", 160, true, {}},
        Case {"a_lone_cr_does_not_end_a_line", "ab\rc\r\n_TIL " + kLong, 160, true, {{2, "_TIL " + kLong}}},
        // "_TIL " and 36 a's fill the TI-89's screen; the space behind them overflows, and the
        // break goes in front of the line end (behind the space) or of the space.
        Case {"an_overflowing_space_at_the_end", "_TIL " + kFull + " \r\n\rM\r\n_CHA", 160, true,
            {{1, "_TIL " + kFull + " "}}},
        Case {"an_overflowing_space_at_the_end_without_wrap", "_TIL " + kFull + " \r\n_CHA", 160, false,
            {{1, "_TIL " + kFull + " "}}},
        Case {"the_line_behind_an_overflowing_space", std::string(40, 'b') + " \r\n_PIC a", 160, true, {}},
        Case {"a_picture_name_on_a_screen_narrower_than_a_letter", "_PIC m\r\nx\r\n_BRK", 5, true,
            {{1, "_PIC m"}, {3, "_BRK"}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A text of command lines, prose and generated stretches between every kind of line end.
std::string TextWithCommands(test::Random& random)
{
    static const std::array<std::string, 6> heads = {"_CHA", "_BRK", "_TIL ", "_PIC ", "_TI", " _TIL "};
    static const std::array<std::string, 4> lineEnds = {"\r\n", "\r\n", "\r", "\n"};
    std::string text;
    for (unsigned k = 0, lines = test::Below(random, 30); k < lines; ++k) {
        if (test::Below(random, 3) != 0)
            text += heads[test::Below(random, heads.size())];
        text +=
            test::Below(random, 2) ? test::GeneratedText(random) : std::string(test::Below(random, 70), 'a');
        text += lineEnds[test::Below(random, lineEnds.size())];
    }
    return text;
}

// Every lone CR and lone LF made a CR LF, as decoding a plain ASCII text does.
std::string WithCrLf(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The finder over `text` cut behind line ends into parts of about `partSize`, each part with
// a finder of its own, as the batch tool reads a long text; the first `named` kept.
SplitCommandList FoundInParts(std::string_view text, bool loneLineEnds, std::int32_t width, bool wrap,
    std::size_t partSize, std::size_t named)
{
    SplitCommandList list(named);
    const SplitCommandFinder whole(text, loneLineEnds, width, wrap);
    std::size_t firstLine = 1;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.size(), start + partSize);
        while (end < text.size() && !whole.LineEndsAt(end))
            ++end;
        const std::string_view part = text.substr(start, end - start);
        const SplitCommandFinder finder(part, loneLineEnds, width, wrap);
        std::vector<std::size_t> starts;
        finder.Find(0, part.size(), starts);
        list.StartPart(finder, firstLine);
        for (const std::size_t at : starts)
            list.Add(at);
        firstLine += finder.LinesEndingIn(0, part.size());
        start = end;
    }
    return list;
}

// Generated texts: what the finder finds in the whole text, in parts and in the text with
// lone line ends taken as line ends is what the fitter's layout shows broken.
TEST(SplitCommandFinder, AgreesWithTheLayoutWholeAndInParts)
{
    test::Random random(20261218);
    std::size_t found = 0;
    for (int n = 0; n < 300; ++n) {
        const std::string text = TextWithCommands(random);
        for (const std::int32_t width : {160, 240, 30, 8, 5}) {
            const bool wrap = n % 2 == 0;
            SCOPED_TRACE(
                testing::Message() << testing::PrintToString(text) << " width " << width << " wrap " << wrap);
            const std::vector<SplitCommand> expected = test::FittedSplitCommands(text, width, wrap);
            ASSERT_EQ(SplitCommandLines(text, width, wrap), expected);
            found += expected.size();
            const std::size_t partSize = 1 + test::Below(random, 200);
            const std::size_t named = test::Below(random, 4);
            const SplitCommandList parts = FoundInParts(text, false, width, wrap, partSize, named);
            EXPECT_EQ(parts.Count(), expected.size());
            EXPECT_EQ(parts.Named(),
                std::vector<SplitCommand>(
                    expected.begin(), expected.begin() + std::min(named, expected.size())));

            const std::string crLf = WithCrLf(text);
            const std::vector<SplitCommand> ascii = test::FittedSplitCommands(crLf, width, wrap);
            const SplitCommandList asciiParts = FoundInParts(text, true, width, wrap, partSize, ascii.size());
            EXPECT_EQ(asciiParts.Count(), ascii.size());
            EXPECT_EQ(asciiParts.Named(), ascii);
        }
    }
    EXPECT_GT(found, 300u);  // the texts did break command lines, and often
}

// Through the real fitter: every line of the text begins in the fitted text where its own
// first characters stand after the break in front of it, however many breaks came before.
TEST(FittedLineStart, FindsEachLineBehindTheInsertedBreaks)
{
    const std::vector<std::string> lines = {
        "_TIL " + kLong, kLong + " " + kLong, "", "ab", "_PIC " + kLong, "end"};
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
        if (n > 1) {
            EXPECT_EQ(std::string_view(fitted).substr(start - 2, 2), "\r\n") << "line " << n;
        }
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
    // A break behind a space at a line's end stands in front of the text's own line ends.
    EXPECT_EQ(FittedLineStart("ab \r\n\rc", "ab \r\n\r\n\rc\r\n", 2), 7u);
    EXPECT_EQ(FittedLineStart("ab \r\n\r\n_PIC x\r\ny", "ab \r\n\r\n\r\n_PIC x\r\ny\r\n", 2), 7u);
    EXPECT_EQ(FittedLineStart("ab \r\n\r\n_PIC x\r\ny", "ab \r\n\r\n\r\n_PIC x\r\ny\r\n", 3), 9u);
    EXPECT_EQ(FittedLineStart("ab \r\n\r\n_PIC x\r\ny", "ab \r\n\r\n\r\n_PIC x\r\ny\r\n", 4), 17u);
}

}  // namespace
}  // namespace gdx
