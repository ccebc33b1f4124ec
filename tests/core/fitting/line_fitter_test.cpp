// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fitting/line_fitter.h"
#include "recording_host.h"
#include "reference_fitter.h"

namespace gdx::test {
namespace {

// Pins what FitLines does with hand-made texts: the fitted text, the number of CR LF pairs it
// inserts, the file size and the calls it makes on its host. RecordingHost logs those calls in
// order and can change the width or cancel at a chosen yield, which lets the tests follow a run
// step by step. One table covers runs that finish and another covers cancelled ones; single tests
// look at call order, progress, large counts and hosts derived from the plain one. Most
// expectations rest on an 'a' being 4 pixels wide, so that 40 of them fill a 160-pixel screen.
std::string Times(std::size_t count, char c)
{
    return std::string(count, c);
}
const std::string CRLF = "\r\n";

struct FitCase {
    const char* name;
    std::string text;
    // In pixels. Zero and negative widths are allowed: a line still takes one character, so the
    // pass moves forward and ends.
    std::int32_t width;
    // With wrap, an overflowing line breaks behind its last space where it has a usable one;
    // otherwise, and without wrap, the break goes in front of the overflowing character.
    bool wrap;
    std::string fitted;
    // Counts inserted breaks, the closing one included; line ends already in the text do not
    // count.
    std::int64_t modifications;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class FitTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitTable, FitsTheTextAsTheScreenShowsIt)
{
    const FitCase& c = GetParam();
    RecordingHost host(c.width, c.wrap);
    const FitResult result = FitLines(c.text, host);
    EXPECT_EQ(result.text, c.fitted);
    EXPECT_EQ(result.Modifications, c.modifications);
    // The size is that of the fitted text plus 5, so "x" gives 6.
    EXPECT_EQ(result.FileSize, std::int64_t(c.fitted.size()) + 5);
    EXPECT_FALSE(result.cancelled);
    ASSERT_FALSE(host.calls.empty());
    // Statistics has to be the very last call and carry the same size and break count as the
    // result.
    EXPECT_EQ(host.calls.back(), (HostCall {HostCall::Statistics, double(result.FileSize), c.modifications}));
}

// The letters a and the space take 122 pixels. Nine letters b bring the line to 158 and the tenth
// to 162, so it overflows 160, while the whole text needs 182 and fits 240.
const std::string Spaced = Times(30, 'a') + " " + Times(15, 'b');

// The closing break is left out for a single character and when the last character but one is a
// CR. That is why "ab\rc" gets none and "ab\r" does. A single space at the start of a line is no
// place to wrap: " " and 45 letters break after 39 letters, at 158 pixels, whereas two leading
// spaces stay behind alone.
INSTANTIATE_TEST_SUITE_P(EdgeCases, FitTable,
    testing::Values(FitCase {"one_character_gets_no_closing_break", "x", 160, true, "x", 0},
        FitCase {"two_characters_get_a_closing_break", "ab", 160, true, "ab" + CRLF, 1},
        FitCase {"text_ending_in_CR_LF_is_left_alone", "ab" + CRLF, 160, true, "ab" + CRLF, 0},
        FitCase {"CR_before_the_last_character_means_no_closing_break", "ab\rc", 160, true, "ab\rc", 0},
        FitCase {"lone_CR_at_the_end_still_gets_a_break", "ab\r", 160, true, "ab\r" + CRLF, 1},
        FitCase {"lone_LF_at_the_end_still_gets_a_break", "a\n", 160, true, "a\n" + CRLF, 1},
        FitCase {
            "a_line_exactly_as_wide_as_the_screen_fits", Times(40, 'a'), 160, true, Times(40, 'a') + CRLF, 1},
        FitCase {"overflowing_character_moves_on_with_wrap", Times(41, 'a'), 160, true,
            Times(40, 'a') + CRLF + "a" + CRLF, 2},
        FitCase {"overflowing_character_moves_on_without_wrap", Times(41, 'a'), 160, false,
            Times(40, 'a') + CRLF + "a" + CRLF, 2},
        FitCase {"word_wrap_breaks_behind_the_space", Spaced, 160, true,
            Times(30, 'a') + " " + CRLF + Times(15, 'b') + CRLF, 2},
        FitCase {"no_wrap_breaks_in_front_of_the_overflowing_letter", Spaced, 160, false,
            Times(30, 'a') + " " + Times(9, 'b') + CRLF + Times(6, 'b') + CRLF, 2},
        FitCase {"the_wider_screen_needs_only_the_closing_break", Spaced, 240, true, Spaced + CRLF, 1},
        FitCase {"one_leading_space_belongs_to_the_word", " " + Times(45, 'a'), 160, true,
            " " + Times(39, 'a') + CRLF + Times(6, 'a') + CRLF, 2},
        FitCase {"two_leading_spaces_stay_alone_on_their_line", "  " + Times(45, 'a'), 160, true,
            "  " + CRLF + Times(40, 'a') + CRLF + Times(5, 'a') + CRLF, 3},
        FitCase {"overflowing_space_stays_on_the_old_line_with_wrap", Times(40, 'a') + " b", 160, true,
            Times(40, 'a') + " " + CRLF + "b" + CRLF, 2},
        FitCase {"overflowing_space_moves_on_without_wrap", Times(40, 'a') + " b", 160, false,
            Times(40, 'a') + CRLF + " b" + CRLF, 2},
        FitCase {"twenty_of_the_widest_code_fill_the_screen", Times(21, '\xAE'), 160, false,
            Times(20, '\xAE') + CRLF + "\xAE" + CRLF, 2},
        FitCase {"zero_width_codes_never_overflow", Times(40, 'a') + "\x01\x0C" + CRLF + "b", 160, false,
            Times(40, 'a') + "\x01\x0C" + CRLF + "b" + CRLF, 1},
        FitCase {"NUL_is_an_ordinary_zero_width_character", std::string("a\0b", 3), 160, true,
            std::string("a\0b", 3) + CRLF, 1},
        FitCase {"a_lone_LF_ends_the_screen_line", Times(30, 'a') + "\n" + Times(30, 'a'), 160, false,
            Times(30, 'a') + "\n" + Times(30, 'a') + CRLF, 1},
        FitCase {
            "character_wider_than_the_screen_stays_on_its_line", "mm", 4, true, "m" + CRLF + "m" + CRLF, 2},
        FitCase {"zero_wide_screen_puts_one_character_a_line", "ab", 0, false, "a" + CRLF + "b" + CRLF, 2},
        FitCase {"negative_width_still_ends", "ab", -1, true, "a" + CRLF + "b" + CRLF, 2}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(FitLines, EmptyTextReturnsAtOnceWithoutStatistics)
{
    RecordingHost host(160, true);
    const FitResult result = FitLines("", host);
    EXPECT_EQ(result.text, "");
    EXPECT_FALSE(result.statisticsWritten);
    EXPECT_FALSE(result.cancelled);
    // Clearing the cancel flag is the only call: an empty text causes no yield, no width read and
    // no Statistics.
    EXPECT_EQ(host.calls, (std::vector<HostCall> {{HostCall::SetCancelFlag, 0}}));
}

// Each character costs two yields, one before the width is read and one before its progress is
// reported. The cancel flag is read ahead of each character and once more after the last. The
// final size of 9 is "ab", the closing CR LF and 5.
TEST(FitLines, CallsTheHostInTheOrderOfThePass)
{
    RecordingHost host(160, true);
    FitLines("ab", host);
    using K = HostCall;
    // clang-format off
    const std::vector<HostCall> expected = {
        {K::SetCancelFlag, 0},
        {K::CancelFlag, 0}, {K::Yield}, {K::TargetWidth, 160},
        {K::ProgressMaximum, 2}, {K::Yield}, {K::ProgressValue, 1},
        {K::CancelFlag, 0}, {K::Yield}, {K::TargetWidth, 160},
        {K::ProgressMaximum, 2}, {K::Yield}, {K::ProgressValue, 2},
        {K::CancelFlag, 0}, {K::Statistics, 9, 1},
    };
    // clang-format on
    EXPECT_EQ(host.calls, expected);
}

TEST(FitLines, ReadsWordWrapOnlyWhenALineOverflows)
{
    // 81 letters overflow after 40 and again after 80. 40 letters fit exactly, and their closing
    // break does not ask for the wrap setting.
    for (const auto& [text, overflows] : {std::pair {Times(40, 'a'), 0}, {Times(81, 'a'), 2}}) {
        RecordingHost host(160, false);
        FitLines(text, host);
        const auto reads = Reported(host.calls, HostCall::WordWrap);
        EXPECT_EQ(reads.size(), std::size_t(overflows)) << text.size() << " characters";
        EXPECT_EQ(Reported(host.calls, HostCall::TargetWidth).size(),
            text.size() + 2 * overflows)  // the LF after each break is read as well
            << text.size() << " characters";
    }
}

TEST(FitLines, ProgressFallsBackToTheOldLineAfterAWordBreak)
{
    RecordingHost host(160, true);
    FitLines(Spaced, host);
    std::vector<double> values, maxima;
    for (int p = 1; p <= 40; ++p)
        values.push_back(p), maxima.push_back(46);
    // The 41st character overflows. The break goes in behind the space, the text grows from 46 to
    // 48 characters, and progress resumes at 31, the position of that space, so reported values
    // can go down.
    for (int p = 31; p <= 48; ++p)
        values.push_back(p), maxima.push_back(48);
    EXPECT_EQ(Reported(host.calls, HostCall::ProgressValue), values);
    EXPECT_EQ(Reported(host.calls, HostCall::ProgressMaximum), maxima);
}

TEST(FitLines, LoweredWidthBreaksInFrontOfTheNextCharacterWhateverItsWidth)
{
    // 50 letters fit 240 pixels; the switch to 160 comes in the yield after the 50th.
    RecordingHost host(240, false);
    // At two yields a character, yield 100 is the second one of the 50th letter. The next
    // character meets a line of 200 pixels on a 160-pixel screen, so even the zero-wide \x01 moves
    // to a new line.
    host.ChangeWidthAtYield(100, 160);
    const FitResult result = FitLines(Times(50, 'a') + "\x01" + "b", host);
    EXPECT_EQ(result.text, Times(50, 'a') + CRLF + "\x01" + "b" + CRLF);
    EXPECT_EQ(result.Modifications, 2);
}

struct CancelCase {
    const char* name;
    std::string text;
    // Counted from 1. Yields 9 and 10 both belong to the fifth character, and in either case its
    // progress is still reported before the run stops.
    std::int64_t cancelAtYield;
    std::int64_t position;  // last progress value reported
    std::string fitted;
    std::int64_t modifications;
};

void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class CancelTable : public testing::TestWithParam<CancelCase> {};

TEST_P(CancelTable, StopsWithoutAClosingBreakAndStillWritesStatistics)
{
    const CancelCase& c = GetParam();
    RecordingHost host(160, false);
    host.CancelAtYield(c.cancelAtYield);
    const FitResult result = FitLines(c.text, host);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.text, c.fitted);
    EXPECT_EQ(result.Modifications, c.modifications);
    EXPECT_EQ(Reported(host.calls, HostCall::ProgressValue).back(), double(c.position));
    EXPECT_EQ(
        host.calls.back(), (HostCall {HostCall::Statistics, double(c.fitted.size() + 5), c.modifications}));
    EXPECT_EQ(host.CancelFlag(), -1);  // left for the caller to see
}

// In the row after_a_break the 41st character overflows and 41 steps use 82 yields. Yield 84 then
// falls on the LF of the new break, at position 42. The 60 letters behind it stay on one line,
// because the rest of the text is kept unfitted.
INSTANTIATE_TEST_SUITE_P(Cancel, CancelTable,
    testing::Values(
        CancelCase {"in_the_first_yield_of_a_character", Times(100, 'a'), 9, 5, Times(100, 'a'), 0},
        CancelCase {"in_the_second_yield_of_a_character", Times(100, 'a'), 10, 5, Times(100, 'a'), 0},
        CancelCase {"after_a_break", Times(100, 'a'), 84, 42, Times(40, 'a') + CRLF + Times(60, 'a'), 1},
        CancelCase {"during_the_last_yield_of_the_text", "ab", 4, 2, "ab", 0}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// A 16-bit counter would have wrapped long before this.
TEST(FitLines, CountsSixtyThousandBreaks)
{
    PlainFitHost host(160, false);
    // 59,999 full lines and one letter more: a break follows each full line, and the closing break
    // makes 60,000.
    const std::string text = Times(40 * 59'999 + 1, 'a');
    const FitResult result = FitLines(text, host);
    EXPECT_EQ(result.Modifications, 60'000);
    EXPECT_EQ(result.FileSize, std::int64_t(text.size()) + 2 * 60'000 + 5);
    // The end of the last full line with its break, then the single letter with the closing one.
    EXPECT_EQ(result.text.substr(result.text.size() - 6), "a\r\na\r\n");
}

TEST(FitLines, TakesEveryByteAsItIs)
{
    std::string every;
    for (int round = 0; round < 3; ++round)
        for (int code = 0; code < 256; ++code)
            every += char(code);
    for (const bool wrap : {true, false}) {
        RecordingHost host(160, wrap), literal(160, wrap);
        const FitResult result = FitLines(every, host);
        EXPECT_EQ(result.text, ReferenceFitLines(every, literal).text);
        // Fitting only adds characters, two for each counted break, so a dropped byte would show
        // up here.
        EXPECT_EQ(result.text.size(), every.size() + 2 * std::size_t(result.Modifications));
    }
}

TEST(FitLines, PlainHostSubclassesKeepTheirOwnMembers)
{
    // FitLines must not treat a derived host as the plain one, or this Yield would be passed over.
    // Three characters at two yields each make 6.
    struct CountingHost : PlainFitHost {
        CountingHost() : PlainFitHost(160, true) {}
        void Yield() override { ++yields; }
        int yields = 0;
    } host;
    FitLines("abc", host);
    EXPECT_EQ(host.yields, 6);
}

}  // namespace
}  // namespace gdx::test
