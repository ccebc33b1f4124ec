// SPDX-License-Identifier: GPL-3.0-or-later
// FitLines against the step-by-step reference on generated texts: same fitted text, same
// counts, and the very same sequence of calls on the host, including progress, yields,
// settings changed in the middle of a run and a cancel at a random character.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/fitting/line_fitter.h"
#include "generated_text.h"
#include "recording_host.h"
#include "reference_fitter.h"

namespace gdx::test {
namespace {

struct Scenario {
    const char* name;
    std::vector<std::int32_t> widths;  // what the host switches to at random yields
    bool cancel;
};

// clang-format off
const Scenario scenarios[] = {
    {"steady settings", {}, false},
    {"settings changed during the run", {160, 240}, false},
    {"settings changed, then cancelled", {160, 240}, true},
    {"screens narrower than a character", {160, 240, 7, 3, 0, -5}, true},
};
// clang-format on

std::size_t FirstDifference(const std::vector<HostCall>& a, const std::vector<HostCall>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

// What the generated cases went through, so that a generator gone dull gets noticed.
struct Coverage {
    int cancelled = 0, wordBreaks = 0, finished = 0;
};

void CompareOne(const std::string& text, const Scenario& scenario, unsigned number, Coverage& coverage)
{
    Random random(number);
    const std::int32_t width = Below(random, 2) ? 160 : 240;
    const bool wrap = Below(random, 2);
    // About half the runs are cancelled; a run makes two yields a character or more.
    const std::int64_t cancelAt = 1 + Below(random, unsigned(4 * text.size() + 8));
    RecordingHost literal(width, wrap), fast(width, wrap);
    for (RecordingHost* host : {&literal, &fast}) {
        if (!scenario.widths.empty())
            host->ChangeSettingsAtRandom(number, scenario.widths);
        if (scenario.cancel)
            host->CancelAtYield(cancelAt);
    }

    const FitResult expected = ReferenceFitLines(text, literal);
    const FitResult actual = FitLines(text, fast);

    SCOPED_TRACE(testing::Message() << scenario.name << ", case " << number << ", text of " << text.size()
                                    << " characters");
    ASSERT_EQ(actual.text, expected.text);
    ASSERT_EQ(actual.Modifications, expected.Modifications);
    ASSERT_EQ(actual.FileSize, expected.FileSize);
    ASSERT_EQ(actual.cancelled, expected.cancelled);
    ASSERT_EQ(actual.statisticsWritten, expected.statisticsWritten);
    const std::size_t at = FirstDifference(fast.calls, literal.calls);
    ASSERT_EQ(fast.calls.size(), literal.calls.size()) << "calls differ from call " << at;
    ASSERT_EQ(at, literal.calls.size())
        << "call " << at << ": " << fast.calls[at] << " instead of " << literal.calls[at];

    coverage.cancelled += expected.cancelled;
    coverage.finished += expected.statisticsWritten && !expected.cancelled;
    const auto values = Reported(literal.calls, HostCall::ProgressValue);
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1]) {
            ++coverage.wordBreaks;
            break;
        }
}

TEST(FitLinesDifferential, AgreesWithTheStepByStepPassOnGeneratedTexts)
{
    for (const Scenario& scenario : scenarios) {
        Coverage coverage;
        for (unsigned number = 1; number <= 1000; ++number) {
            Random random(number * 7919u);
            const std::string text = GeneratedText(random);
            CompareOne(text, scenario, number, coverage);
            if (testing::Test::HasFatalFailure())
                return;
        }
        EXPECT_GT(coverage.wordBreaks, 100) << scenario.name;
        EXPECT_GT(coverage.finished, 100) << scenario.name;
        if (scenario.cancel) {
            EXPECT_GT(coverage.cancelled, 100) << scenario.name;
        }
    }
}

// The plain host takes a faster road through the fitter; it must lead to the same place as
// the road every other host takes, which the test above holds to the step-by-step pass.
TEST(FitLinesDifferential, PlainHostGivesWhatAnyOtherHostGets)
{
    // Same members, other type: the fitter treats it like any host of its own.
    struct OtherHost : PlainFitHost {
        using PlainFitHost::PlainFitHost;
    };
    for (unsigned number = 1; number <= 1000; ++number) {
        Random random(number * 104729u);
        const std::string text = GeneratedText(random);
        for (const std::int32_t width : {160, 240, 5, 0, -1}) {
            for (const bool wrap : {true, false}) {
                PlainFitHost plain(width, wrap);
                OtherHost other(width, wrap);
                const FitResult fast = FitLines(text, plain);
                const FitResult expected = FitLines(text, other);
                SCOPED_TRACE(testing::Message()
                    << "case " << number << ", width " << width << (wrap ? ", wrap" : ", no wrap"));
                ASSERT_EQ(fast.text, expected.text);
                ASSERT_EQ(fast.Modifications, expected.Modifications);
                ASSERT_EQ(fast.FileSize, expected.FileSize);
                ASSERT_EQ(fast.cancelled, expected.cancelled);
            }
        }
    }
}

}  // namespace
}  // namespace gdx::test
