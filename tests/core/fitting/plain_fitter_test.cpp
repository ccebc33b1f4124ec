// SPDX-License-Identifier: GPL-3.0-or-later
// The plain host's screen-line pass against the step-by-step reference, on hundreds of
// thousands of generated cases: every screen width that behaves differently, word wrap on
// and off, lone line ends turned into CR LF, pieces without their closing break.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/fitting/line_fitter.h"
#include "core/fitting/plain_fitter.h"
#include "generated_text.h"
#include "reference_fitter.h"

namespace gdx::test {
namespace {

const std::string CRLF = "\r\n";

// Screens narrower than a character, each width up to the widest character, the two
// calculators and their neighbours, odd ones, and one no line of the texts reaches.
// clang-format off
constexpr std::int32_t Widths[] = {
    std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 20,
    33, 159, 160, 161, 240, 100000, std::numeric_limits<std::int32_t>::max()};

// Generated texts, now and then several in a row so that lines run long, with pieces
// that put zero-width codes and a space in front of a word at the start of a line.
std::string CaseText(Random& random)
{
    std::string text;
    const unsigned parts = Below(random, 16) == 0 ? 4 + Below(random, 12) : 1;
    for (unsigned part = 0; part < parts; ++part) {
        text += GeneratedText(random);
        if (Below(random, 3) == 0)
            text.insert(Below(random, unsigned(text.size() + 1)),
                        std::string(Below(random, 3), '\x01') + " " + std::string(45, 'w'));
    }
    return text;
}
// clang-format on

// What decoding a text file does to its line ends: a lone CR or a lone LF becomes CR LF.
std::string LoneToCrLf(std::string_view text)
{
    std::string codes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lf = text[i] == '\n', cr = text[i] == '\r';
        const bool pairedCr = cr && i + 1 < text.size() && text[i + 1] == '\n';
        const bool pairedLf = lf && i > 0 && text[i - 1] == '\r';
        if ((cr && !pairedCr) || (lf && !pairedLf))
            codes += CRLF;
        else
            codes += text[i];
    }
    return codes;
}

struct Coverage {
    int breaks = 0, wordBreaksDiffer = 0, loneLineEnds = 0;
};

void CompareWithReference(const std::string& text, std::int32_t width, bool wrap, Coverage& coverage)
{
    PlainFitHost literal(width, wrap), fast(width, wrap);
    const FitResult expected = ReferenceFitLines(text, literal);
    const FitResult actual = FitLines(text, fast);
    ASSERT_EQ(actual.text, expected.text);
    ASSERT_EQ(actual.Modifications, expected.Modifications);
    ASSERT_EQ(actual.FileSize, expected.FileSize);
    ASSERT_EQ(actual.statisticsWritten, expected.statisticsWritten);
    ASSERT_FALSE(actual.cancelled);
    coverage.breaks += expected.Modifications > 1;
}

// The options the batch tool uses, held to the reference fitting the decoded text.
void CompareOptions(const std::string& text, std::int32_t width, bool wrap, Coverage& coverage)
{
    const std::string codes = LoneToCrLf(text);
    PlainFitHost literal(width, wrap);
    const FitResult expected = ReferenceFitLines(codes, literal);
    coverage.loneLineEnds += codes != text;

    const std::string before = "kept";  // the pass appends behind what is there
    std::string closed = before, open = before;
    const gdx::PlainFitCount closedCount = FitPlainText(text, {width, wrap, true, true}, closed);
    const std::int64_t closedBreaks = closedCount.breaks;
    const std::int64_t openBreaks = FitPlainText(text, {width, wrap, true, false}, open).breaks;
    ASSERT_EQ(closed, before + expected.text);
    ASSERT_EQ(closedBreaks, expected.Modifications);
    // Every line end of the text became one CR LF of the codes.
    std::size_t lineEnds = 0;
    for (std::size_t at = codes.find("\r\n"); at != std::string::npos; at = codes.find("\r\n", at + 2))
        ++lineEnds;
    ASSERT_EQ(closedCount.lineEnds, lineEnds);
    // Without the closing break: the same, less the one break the end of the text gets.
    const std::string openText = open.substr(before.size());
    const bool closes = openText.size() >= 2 && openText[openText.size() - 2] != '\r';
    ASSERT_EQ(openText + (closes ? CRLF : ""), expected.text);
    ASSERT_EQ(openBreaks + closes, expected.Modifications);

    // Into room an earlier, longer text left behind, and into room too short to hold it: the
    // string's size is its room, and only what the pass reports written counts.
    for (const std::size_t leftBehind : {std::size_t {0}, expected.text.size() + 40}) {
        std::string room = before + std::string(leftBehind, '#');
        std::size_t length = before.size();
        const std::int64_t breaks = FitPlainText(text, {width, wrap, true, true}, room, length).breaks;
        ASSERT_GE(room.size(), length);
        ASSERT_EQ(room.substr(0, length), before + expected.text) << "room left behind " << leftBehind;
        ASSERT_EQ(breaks, expected.Modifications);
    }
}

// The sanitizers slow the step-by-step pass down about twentyfold; under them a fifth of
// the texts keeps the run short while still reaching every kind of case.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr unsigned GeneratedTexts = 1500;
#else
constexpr unsigned GeneratedTexts = 7500;
#endif

TEST(PlainFitDifferential, AgreesWithTheStepByStepPassOnGeneratedTexts)
{
    Coverage coverage;
    constexpr unsigned texts = GeneratedTexts;
    for (unsigned number = 1; number <= texts; ++number) {
        Random random(number * 2654435761u);
        const std::string text = CaseText(random);
        for (const std::int32_t width : Widths) {
            for (const bool wrap : {true, false}) {
                SCOPED_TRACE(testing::Message()
                    << "case " << number << ", width " << width << (wrap ? ", wrap" : ", no wrap") << ", "
                    << text.size() << " characters");
                CompareWithReference(text, width, wrap, coverage);
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
        const std::int32_t width = Widths[Below(random, std::size(Widths))];
        if (width >= WidestCharacter) {
            const bool wrap = Below(random, 2);
            SCOPED_TRACE(testing::Message()
                << "case " << number << ", width " << width << (wrap ? ", wrap" : ", no wrap")
                << ", lone line ends to CR LF");
            CompareOptions(text, width, wrap, coverage);
            if (testing::Test::HasFatalFailure())
                return;
        }
        PlainFitHost wrapped(160, true), unwrapped(160, false);
        coverage.wordBreaksDiffer += FitLines(text, wrapped).text != FitLines(text, unwrapped).text;
    }
    // A generator gone dull would let the comparisons pass without testing much.
    EXPECT_GT(coverage.breaks, int(texts * std::size(Widths)));
    EXPECT_GT(coverage.wordBreaksDiffer, int(texts / 2));
    EXPECT_GT(coverage.loneLineEnds, int(texts / 4));
}

struct OptionCase {
    const char* name;
    std::string text;
    PlainFit fit;
    std::string fitted;
    std::int64_t breaks;
};

void PrintTo(const OptionCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlainFitOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(PlainFitOptions, FitsAsTheBatchToolAsks)
{
    const OptionCase& c = GetParam();
    std::string out;
    EXPECT_EQ(FitPlainText(c.text, c.fit, out).breaks, c.breaks);
    EXPECT_EQ(out, c.fitted);
}

const std::string A40 = std::string(40, 'a');

INSTANTIATE_TEST_SUITE_P(Cases, PlainFitOptions,
    testing::Values(OptionCase {"lone_LF_becomes_CR_LF", "ab\ncd\n", {160, true, true, true},
                        "ab" + CRLF + "cd" + CRLF, 0},
        OptionCase {"lone_LF_first_becomes_CR_LF", "\nab", {160, true, true, true}, CRLF + "ab" + CRLF, 1},
        OptionCase {
            "lone_CR_becomes_CR_LF", "ab\rcd\r", {160, true, true, true}, "ab" + CRLF + "cd" + CRLF, 0},
        OptionCase {
            "CR_LF_stays_one_line_end", "ab\r\ncd", {160, true, true, true}, "ab" + CRLF + "cd" + CRLF, 1},
        OptionCase {"LF_CR_is_two_line_ends", "ab\n\rcd", {160, true, true, true},
            "ab" + CRLF + CRLF + "cd" + CRLF, 1},
        OptionCase {
            "lone_line_ends_kept_when_not_asked", "ab\ncd\r", {160, true, false, true}, "ab\ncd\r" + CRLF, 1},
        OptionCase {"a_lone_LF_ends_a_full_line_like_CR_LF", A40 + "\n" + A40 + "a", {160, false, true, true},
            A40 + CRLF + A40 + CRLF + "a" + CRLF, 2},
        OptionCase {"piece_without_its_closing_break", "ab", {160, true, false, false}, "ab", 0},
        OptionCase {
            "piece_keeps_the_breaks_inside", A40 + "a", {160, false, false, false}, A40 + CRLF + "a", 1},
        OptionCase {"zero_width_codes_and_a_space_start_no_word_of_their_own", "\x01\x02 " + A40,
            {160, true, false, true}, "\x01\x02 " + std::string(39, 'a') + CRLF + "a" + CRLF, 2},
        OptionCase {"a_wide_screen_breaks_only_at_the_end", std::string(9000, 'm') + " m",
            {100000, true, true, true}, std::string(9000, 'm') + " m" + CRLF, 1}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gdx::test
