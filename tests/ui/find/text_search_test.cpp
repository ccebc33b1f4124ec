// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/text_search.h"

#include "formats/charset/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace gdx::ui {
namespace {

// A few calculator codes by name, so that the cases read as text.
const std::string kPi = "\x8c";             // 140, small pi
const std::string kCapitalSigma = "\x8e";   // 142
const std::string kSmallSigma = "\x8f";     // 143
const std::string kBarredX = "\x9a";        // 154, x with a bar
const std::string kSquared = "\xb2";        // 178, superscript two
const std::string kMicro = "\xb5";          // 181
const std::string kCapitalAGrave = "\xc0";  // 192
const std::string kSmallAGrave = "\xe0";    // 224
const std::string kSmallYDiaeresis = "\xff";

// Every match Next finds going forward from the start, until it comes round again.
std::vector<std::size_t> Starts(const std::string& text, const std::string& pattern, SearchOptions options)
{
    const TextSearch search(pattern, options);
    std::vector<std::size_t> starts;
    std::size_t from = 0;
    while (auto match = search.Next(text, from)) {
        if (match->wrapped)
            break;
        starts.push_back(match->start);
        from = match->End();
    }
    return starts;
}

struct MatchCase {
    const char* name;
    std::string text;
    std::string pattern;
    SearchOptions options;
    std::vector<std::size_t> starts;
};

void PrintTo(const MatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class Matches : public testing::TestWithParam<MatchCase> {};

TEST_P(Matches, AreFoundWhereTheRulesSay)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(Starts(c.text, c.pattern, c.options), c.starts);
    std::vector<std::size_t> all;
    for (const TextMatch& match : TextSearch(c.pattern, c.options).AllMatches(c.text))
        all.push_back(match.start);
    EXPECT_EQ(all, c.starts);
}

const SearchOptions kAnyCase {false, false};
const SearchOptions kCase {true, false};
const SearchOptions kWords {false, true};

INSTANTIATE_TEST_SUITE_P(Rules, Matches,
    testing::Values(MatchCase {"AnyCaseByDefault", "Apple apple APPLE", "apple", kAnyCase, {0, 6, 12}},
        MatchCase {"MatchCase", "Apple apple APPLE", "apple", kCase, {6}},
        MatchCase {"UpperPatternAnyCase", "Apple apple", "APPLE", kAnyCase, {0, 6}},
        MatchCase {"GreekCapitalAndSmall", kCapitalSigma + " " + kSmallSigma, kSmallSigma, kAnyCase, {0, 2}},
        MatchCase {"GreekMatchCase", kCapitalSigma + " " + kSmallSigma, kSmallSigma, kCase, {2}},
        MatchCase {"AccentedCapitals", kCapitalAGrave + "la " + kSmallAGrave + "LA", kSmallAGrave + "la",
            kAnyCase, {0, 4}},
        // The set has neither a capital micro sign nor a capital y with diaeresis: these match
        // only themselves, not the letters Unicode folds them with.
        MatchCase {"MicroSignAlone", kMicro + "m M", kMicro, kAnyCase, {0}},
        MatchCase {"YDiaeresisAlone", kSmallYDiaeresis + "yY", kSmallYDiaeresis, kAnyCase, {0}},
        // A barred x is one character of its own: an x search does not find it.
        MatchCase {"BarredXIsNotX", "x" + kBarredX + " x", "x", kAnyCase, {0, 3}},
        MatchCase {"BarredXFound", "x" + kBarredX + " x", kBarredX, kAnyCase, {1}},
        MatchCase {"WholeWords", "cat concat cat_s cat2 cat. Cat", "cat", kWords, {0, 22, 27}},
        MatchCase {"WordsOfGreekLetters", kPi + "r " + kPi, kPi, kWords, {3}},
        MatchCase {"SuperscriptEndsAWord", "x" + kSquared + " xy", "x", kWords, {0}},
        MatchCase {"PunctuationEdgeNeedsNoBoundary", "this, and that,and", ", and", kWords, {4}},
        MatchCase {"AccentedLettersAreWordLetters", "caf" + std::string("\xe9") + " cafe", "caf", kWords, {}},
        MatchCase {"NoOverlapWhenStepping", "aaaa", "aa", kAnyCase, {0, 2}},
        MatchCase {"SelfOverlappingPattern", "abababcab", "ababc", kAnyCase, {2}},
        MatchCase {"LineBreakPair", "one\r\ntwo\r\n", "\r\n", kAnyCase, {3, 8}},
        // A lone LF or CR is a character of its own; the halves of a line break are not.
        MatchCase {"LoneLineFeedOnly", "a\r\nb\nc", "\n", kAnyCase, {4}},
        MatchCase {"LoneReturnOnly", "a\r\nb\rc", "\r", kAnyCase, {4}},
        MatchCase {"AcrossLines", "end\r\nStart", "d\r\ns", kAnyCase, {2}},
        MatchCase {"EmptyPatternFindsNothing", "abc", "", kAnyCase, {}},
        MatchCase {"LongerThanText", "ab", "abc", kAnyCase, {}}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(TextSearch, NextWrapsPastTheEnd)
{
    const std::string text = "one two one two";
    const TextSearch search("two", kAnyCase);
    auto match = search.Next(text, 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 4u);
    EXPECT_FALSE(match->wrapped);
    match = search.Next(text, 5);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 12u);
    match = search.Next(text, 15);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 4u);
    EXPECT_TRUE(match->wrapped);
    EXPECT_FALSE(TextSearch("three", kAnyCase).Next(text, 0));
}

TEST(TextSearch, PreviousWrapsPastTheStart)
{
    const std::string text = "one two one two";
    const TextSearch search("two", kAnyCase);
    auto match = search.Previous(text, 12);  // the selection is the second "two"
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 4u);
    EXPECT_FALSE(match->wrapped);
    match = search.Previous(text, 7);  // a match ending at the caret counts
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 4u);
    match = search.Previous(text, 4);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 12u);
    EXPECT_TRUE(match->wrapped);
    // Back from a match, the one before it ends where it starts, never overlapping it.
    EXPECT_EQ(TextSearch("aa", kAnyCase).Previous("aaaa", 2)->start, 0u);
    // A whole-word match ending at the caret still looks at what follows the caret.
    EXPECT_EQ(TextSearch("ca", kWords).Previous("ca cat", 5)->start, 0u);
}

TEST(TextSearch, IsMatchAtFollowsTheSameRules)
{
    EXPECT_TRUE(TextSearch("cat", kAnyCase).IsMatchAt("a CAT", 2, 3));
    EXPECT_FALSE(TextSearch("cat", kCase).IsMatchAt("a CAT", 2, 3));
    EXPECT_FALSE(TextSearch("cat", kWords).IsMatchAt("concat", 3, 3));
    EXPECT_FALSE(TextSearch("cat", kAnyCase).IsMatchAt("a cat", 2, 2));
    EXPECT_FALSE(TextSearch("cat", kAnyCase).IsMatchAt("a ca", 2, 3));
    EXPECT_FALSE(TextSearch("", kAnyCase).IsMatchAt("a", 0, 0));
}

// The plain definition, one position at a time, for comparison: every start of a match,
// overlapping ones too.
std::vector<std::size_t> ReferenceOccurrences(
    const std::string& text, const std::string& pattern, SearchOptions options)
{
    std::vector<std::size_t> starts;
    const auto same = [&](char a, char b) {
        return options.matchCase ? a == b : FoldCase(std::uint8_t(a)) == FoldCase(std::uint8_t(b));
    };
    const auto word = [&](std::size_t i) { return i < text.size() && IsWordCode(std::uint8_t(text[i])); };
    for (std::size_t s = 0; !pattern.empty() && s + pattern.size() <= text.size(); ++s) {
        bool ok = true;
        for (std::size_t i = 0; ok && i < pattern.size(); ++i)
            ok = same(text[s + i], pattern[i]);
        const std::size_t e = s + pattern.size();
        if (ok && options.wholeWords)
            ok = !(word(s) && s > 0 && word(s - 1)) && !(word(e - 1) && word(e));
        if (ok && ((s > 0 && text.substr(s - 1, 2) == "\r\n") || text.substr(e - 1, 2) == "\r\n"))
            ok = false;
        if (ok)
            starts.push_back(s);
    }
    return starts;
}

// Matches taken from the start, each after the end of the one before.
std::vector<std::size_t> Stepped(const std::vector<std::size_t>& occurrences, std::size_t length)
{
    std::vector<std::size_t> starts;
    for (std::size_t s : occurrences)
        if (starts.empty() || s >= starts.back() + length)
            starts.push_back(s);
    return starts;
}

// Random short texts over an alphabet of case pairs, word and non-word codes and line
// breaks, where overlaps and boundaries come up often; Next and Previous from every place.
TEST(TextSearch, AgreesWithThePlainDefinition)
{
    const std::string alphabet = "aAb_ .\r\n" + kCapitalSigma + kSmallSigma + kSquared;
    std::mt19937 random(12345);
    const auto draw = [&](std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string text = draw(random() % 30);
        const std::string pattern = draw(1 + random() % 4);
        for (const SearchOptions options : {kAnyCase, kCase, kWords, SearchOptions {true, true}}) {
            const TextSearch search(pattern, options);
            const std::vector<std::size_t> all = ReferenceOccurrences(text, pattern, options);
            ASSERT_EQ(Starts(text, pattern, options), Stepped(all, pattern.size())) << "round " << round;
            for (std::size_t at = 0; at <= text.size(); ++at) {
                const auto next = search.Next(text, at);
                const auto previous = search.Previous(text, at);
                ASSERT_EQ(next.has_value(), !all.empty());
                ASSERT_EQ(previous.has_value(), !all.empty());
                if (all.empty())
                    continue;
                const auto after =
                    std::find_if(all.begin(), all.end(), [&](std::size_t s) { return s >= at; });
                ASSERT_EQ(next->start, after == all.end() ? all.front() : *after) << "round " << round;
                ASSERT_EQ(next->wrapped, after == all.end());
                const auto before = std::find_if(
                    all.rbegin(), all.rend(), [&](std::size_t s) { return s + pattern.size() <= at; });
                ASSERT_EQ(previous->start, before == all.rend() ? all.back() : *before) << "round " << round;
                ASSERT_EQ(previous->wrapped, before == all.rend());
            }
        }
    }
}

// The editor shows a CR LF pair as one line break and some codes as two UTF-16 units.
TEST(DisplayPositions, FollowTheEditorsDisplay)
{
    const std::string codes =
        std::string("a\r\nb") + "\x95" + kBarredX + "\r" + kPi + "\r\n\n" + "\x97" + "z";
    int expected = -1;
    std::vector<std::size_t> offsets;
    std::vector<int> positions;
    for (std::size_t offset = 0; offset <= codes.size(); ++offset) {
        if (offset > 0 && codes.substr(offset - 1, 2) == "\r\n")
            continue;  // inside a line break
        expected = int(fmt::CodesToDisplay(codes.substr(0, offset)).size());
        EXPECT_EQ(DisplayPosition(codes, offset), expected) << "offset " << offset;
        EXPECT_EQ(CodeOffset(codes, expected), offset) << "position " << expected;
        offsets.push_back(offset);
        positions.push_back(expected);
    }
    EXPECT_EQ(expected, int(fmt::CodesToDisplay(codes).size()));
    EXPECT_EQ(DisplayPositions(codes, offsets), positions);
}

}  // namespace
}  // namespace gdx::ui
