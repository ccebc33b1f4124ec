// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/plain_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace gdx::fmt;

namespace {

TEST(PlainText, Utf8IsConvertedAndLineEndsBecomeCrLf)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string codes;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"BOM only", "\xEF\xBB\xBF", ""},
        {"BOM is skipped", "\xEF\xBB\xBFHi", "Hi"},
        {"every line end", "a\rb\nc\r\nd\r\r\ne\n\r", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n"},
        {"letters and symbols", "Zo\xC3\xAB \xCF\x80 \xE2\x88\x9E", "Zo\xEB \x8C \xBE"},
        {"typographic", "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6", "\"Hi\" - \xA0"},
        {"non-ASCII with line ends", "\xC3\xA9\r\xC3\xA9\n", "\xE9\r\n\xE9\r\n"},
        {"ASCII controls keep their codes", std::string("\x00\x10\x1B\x7F", 4),
            std::string("\x00\x10\x1B\x7F", 4)},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodePlainText(c.bytes);
        EXPECT_TRUE(d.utf8) << c.name;
        EXPECT_EQ(d.codes, c.codes) << c.name;
        EXPECT_TRUE(d.unmapped.empty()) << c.name;
    }
}

// Apart from the line ends, which end in CR LF as in every text the editor holds.
TEST(PlainText, InvalidUtf8IsTakenByteForByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string codes;
        std::size_t line;
    };
    const Case cases[] = {
        {"calculator codes", "\x8C\x9A\r\n\n\r end\xA0", "\x8C\x9A\r\n\r\n\r\n end\xA0", 1},
        {"Latin-1 with LF", "caf\xE9 au lait\n", "caf\xE9 au lait\r\n", 1},
        {"lone CR and LF", "a\rb\nc\r\n\xFF\n", "a\r\nb\r\nc\r\n\xFF\r\n", 4},
        {"overlong slash", "a\xC0\xAF", "a\xC0\xAF", 1},
        {"overlong three bytes", "\xE0\x80\xAF", "\xE0\x80\xAF", 1},
        {"UTF-16 surrogate", "\xED\xA0\x80", "\xED\xA0\x80", 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", 1},
        {"truncated at the end", "ok\n\nok \xE2\x82", "ok\r\n\r\nok \xE2\x82", 3},
        {"stray continuation", "\x80", "\x80", 1},
        {"BOM then junk", "\xEF\xBB\xBF\xFF", "\xEF\xBB\xBF\xFF", 1},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodePlainText(c.bytes);
        EXPECT_FALSE(d.utf8) << c.name;
        EXPECT_EQ(d.codes, c.codes) << c.name;
        EXPECT_EQ(d.invalidLine, c.line) << c.name;
    }
}

TEST(PlainText, FirstNulLine)
{
    struct Case {
        std::string codes;
        std::size_t line;
    };
    const Case cases[] = {
        {"", 0},
        {"no nul\r\nat all", 0},
        {std::string("\0", 1), 1},
        {std::string("one\r\ntwo\r\nth\0ree\0", 16), 3},
        {std::string("a\rb\nc\r\n\0", 8), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstNulLine(c.codes), c.line) << c.codes;
}

TEST(PlainText, ReportsCharactersOutsideTheSet)
{
    const DecodedText d = DecodePlainText("\xE6\xBC\xA2 a \xE6\xBC\xA2 \xF0\x9F\x98\x80");
    EXPECT_EQ(d.codes, "? a ? ?");
    EXPECT_EQ(d.unmapped.chars, QString::fromUtf8("\xE6\xBC\xA2\xF0\x9F\x98\x80"));
    EXPECT_EQ(d.unmapped.count, 3u);
}

// Long texts are converted in pieces: the result must not depend on where they fall.
TEST(PlainText, LongTextGivesTheSameAsConvertingItWhole)
{
    std::string bytes;
    // clang-format off
    const std::string lines[] = {
        "plain ASCII line\r\n", "e\xCC\x81 composed\n", "\xE6\xBC\xA2\r", "x\xCC\x84\r\n"};
    for (int i = 0; bytes.size() < 300 * 1024; ++i)
        bytes += lines[i % 4] + std::string(i % 97, 'w');
    const DecodedText d = DecodePlainText(bytes);
    const Incoming whole = UnicodeToCodes(QString::fromUtf8(bytes));
    EXPECT_EQ(d.codes, whole.codes);
    EXPECT_EQ(d.unmapped.chars, whole.unmapped.chars);
    EXPECT_EQ(d.unmapped.count, whole.unmapped.count);
    EXPECT_NE(d.codes.find("\xE9 composed\r\n"), std::string::npos);
}

}  // namespace

// A part is looked at sixteen bytes at a time: a character beyond ASCII and every kind of
// line end at every place of a block, and in the tail behind the blocks, decode as in the
// whole text.
TEST(PlainText, APartDecodesAsTheWholeTextWhereverItsCharactersStand)
{
    const std::string_view cases[] = {
        "\xC3\xA9", "\xE2\x80\x9C", "\xC3\xAF", "\r", "\n", "\r\n", "\xE2\x80\x94\n"};
    for (const std::string_view c : cases) {
        for (const std::size_t length : {1u, 15u, 16u, 17u, 40u}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text.replace(at, 1, c);
                text += "\n";
                SCOPED_TRACE(testing::PrintToString(text));
                ASSERT_TRUE(DecodesAlone(text));
                const DecodedText whole = DecodePlainText(text);
                DecodedPart part;
                ASSERT_TRUE(DecodeUtf8Part(text, true, part));
                EXPECT_EQ(part.Codes(), whole.codes);
            }
        }
    }
    // clang-format on
    EXPECT_FALSE(DecodesAlone(std::string(20, 'a') + "\xFF" + std::string(20, 'a')));
    EXPECT_FALSE(DecodesAlone(std::string(31, 'a') + "\xC3"));
}

// The one pass that decodes a part is the one that tells whether it decodes alone: both
// refuse the same parts, wherever the byte that decides stands.
TEST(PlainText, APartThatDoesNotDecodeAloneIsRefused)
{
    const std::string_view refused[] = {"\xFF", "\xC3", "\xE2\x80", "\xC3\xA9\xFF", "\xE2\x80\x94\xC3",
        "e\xCC\x81\xFF", "\xED\xA0\x80", "\xC0\xAF"};
    for (const std::string_view bad : refused) {
        for (const std::size_t at : {0u, 15u, 16u, 20u, 31u}) {
            std::string text = std::string(at, 'a') + std::string(bad) + std::string(at % 7, 'b') + "\n";
            SCOPED_TRACE(testing::PrintToString(text));
            EXPECT_FALSE(DecodesAlone(text));
            DecodedPart part;
            EXPECT_FALSE(DecodeUtf8Part(text, true, part));
        }
    }
}

// A part's codes go into memory kept from part to part: a short part behind a long one is
// decoded as on its own, whatever the long one left in the room.
TEST(PlainText, APartDecodesAloneInTheRoomAnotherLeft)
{
    std::string longer;
    for (int i = 0; i < 500; ++i)
        longer += "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE6\xBC\xA2 short line\r";
    longer += "\n";
    const std::string shorter = "e\xCC\x81 \xE2\x84\xA2\n\xE2\x82\xAC\n";
    DecodedPart kept;
    ASSERT_TRUE(DecodeUtf8Part(longer, false, kept));
    EXPECT_EQ(kept.Codes(), DecodePlainText(longer).codes);
    EXPECT_EQ(kept.unmapped.count, 500u);
    ASSERT_TRUE(DecodeUtf8Part(shorter, false, kept));
    const DecodedText whole = DecodePlainText(shorter);
    EXPECT_EQ(kept.Codes(), whole.codes);
    EXPECT_EQ(kept.unmapped.chars, whole.unmapped.chars);
    EXPECT_EQ(kept.unmapped.at, whole.unmapped.at);
    EXPECT_EQ(kept.unmapped.standIns, whole.unmapped.standIns);
}
