// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/plain_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace gdx::fmt;

namespace {

TEST(PlainText, Utf8IsConvertedAndLineEndsBecomeCrLf) {
    struct Case { const char* name; std::string bytes; std::string codes; };
    // CR LF is matched as a pair before a lone CR or LF: "d\r\r\ne" holds a CR and a pair, so two
    // line ends, and "\n\r" is two as well. The control codes are given with their length because
    // the string starts with a zero byte.
    const Case cases[] = {
        {"empty", "", ""},
        {"BOM only", "\xEF\xBB\xBF", ""},
        {"BOM is skipped", "\xEF\xBB\xBFHi", "Hi"},
        {"every line end", "a\rb\nc\r\nd\r\r\ne\n\r", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n"},
        {"letters and symbols", "Zo\xC3\xAB \xCF\x80 \xE2\x88\x9E", "Zo\xEB \x8C \xBE"},
        {"typographic", "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6", "\"Hi\" - \xA0"},
        {"non-ASCII with line ends", "\xC3\xA9\r\xC3\xA9\n", "\xE9\r\n\xE9\r\n"},
        {"ASCII controls keep their codes", std::string("\x00\x10\x1B\x7F", 4), std::string("\x00\x10\x1B\x7F", 4)},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodePlainText(c.bytes);
        EXPECT_TRUE(d.utf8) << c.name;
        EXPECT_EQ(d.codes, c.codes) << c.name;
        EXPECT_TRUE(d.unmapped.empty()) << c.name;
    }
}

// One bad sequence anywhere makes the whole text calculator codes: nothing is replaced, line ends
// stay as they are, and even a leading BOM is kept.
TEST(PlainText, InvalidUtf8IsTakenByteForByte) {
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"calculator codes", "\x8C\x9A\r\n\n\r end\xA0"},
        {"overlong slash", "a\xC0\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF"},
        {"UTF-16 surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"truncated at the end", "ok \xE2\x82"},
        {"stray continuation", "\x80"},
        {"BOM then junk", "\xEF\xBB\xBF\xFF"},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodePlainText(c.bytes);
        EXPECT_FALSE(d.utf8) << c.name;
        EXPECT_EQ(d.codes, c.bytes) << c.name;
    }
}

TEST(PlainText, ReportsCharactersOutsideTheSet) {
    const DecodedText d = DecodePlainText("\xE6\xBC\xA2 a \xE6\xBC\xA2 \xF0\x9F\x98\x80");
    EXPECT_EQ(d.codes, "? a ? ?");
    EXPECT_EQ(d.unmapped.chars, QString::fromUtf8("\xE6\xBC\xA2\xF0\x9F\x98\x80"));
    // Each occurrence counts, while the list above names a character once. The emoji takes two
    // UTF-16 units in a QString but gives one "?" and counts once.
    EXPECT_EQ(d.unmapped.count, 3u);
}

// Long texts are converted in pieces: the result must not depend on where they fall.
TEST(PlainText, LongTextGivesTheSameAsConvertingItWhole) {
    std::string bytes;
    // Two lines hold a letter followed by a combining mark, a pair that must not be parted between
    // pieces.
    const std::string lines[] = {"plain ASCII line\r\n", "e\xCC\x81 composed\n", "\xE6\xBC\xA2\r", "x\xCC\x84\r\n"};
    // Filler of 0 to 96 letters varies the line lengths, so that piece boundaries fall at
    // differing places within the lines.
    for (int i = 0; bytes.size() < 300 * 1024; ++i) bytes += lines[i % 4] + std::string(i % 97, 'w');
    const DecodedText d = DecodePlainText(bytes);
    const Incoming whole = UnicodeToCodes(QString::fromUtf8(bytes));
    EXPECT_EQ(d.codes, whole.codes);
    EXPECT_EQ(d.unmapped.chars, whole.unmapped.chars);
    EXPECT_EQ(d.unmapped.count, whole.unmapped.count);
    // Comparing the two conversions would miss a mistake common to both; this checks that e and
    // its accent really became one code.
    EXPECT_NE(d.codes.find("\xE9 composed\r\n"), std::string::npos);
}

}  // namespace
