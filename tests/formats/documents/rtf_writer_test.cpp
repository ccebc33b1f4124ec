// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/rtf_reader.h"
#include "formats/documents/office/rtf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gdx::fmt;

namespace {

// Checks WriteRtf mainly by reading its output back with ReadRtf and demanding the same codes,
// with no error and no unmapped character. One test also pins the exact document written, which a
// round trip cannot do. The others run the round trip over the 256 single codes, short mixes of
// CR, LF and a letter, and text that could be taken for part of a control word.
void ExpectReadsBack(const std::string& codes)
{
    const RtfText back = ReadRtf(WriteRtf(codes));
    EXPECT_EQ(back.codes, codes) << testing::PrintToString(codes);
    EXPECT_FALSE(back.error.Failed()) << back.error.Message().toStdString();
    EXPECT_TRUE(back.unmapped.empty());
}

TEST(RtfWriter, WritesTheExpectedDocument)
{
    // The length is given because the literal holds a NUL, at which a plain conversion to
    // std::string would stop.
    const std::string codes = std::string("A{\\}\r\n\x8C\x95\x9A\x0D!\x0A\x00\x09\x7F\xFF", 16) + "\r\n";
    const std::string expected = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                                 "{\\fonttbl{\\f0\\fnil\\fcharset0 Ti92Pluspc;}}\n"
                                 "\\pard\\plain\\f0 A\\{\\\\\\}\\par\n"
                                 "\\u960\\'8c"                  // pi
                                 "\\u-10187\\'95\\u-8796\\'95"  // U+1D5A4 as a surrogate pair
                                 "\\u120\\'9a\\u773\\'9a"       // x with a combining overline
                                 "\\'0d!\\'0a\\'00\\'09"        // lone CR, lone LF and other controls
                                 "\\u9670\\'7f\\u255\\'ff\\par\n"
                                 "\\par\n"  // the empty last line's own paragraph
                                 "}\n";
    EXPECT_EQ(WriteRtf(codes), expected);
    ExpectReadsBack(codes);
}

TEST(RtfWriter, EveryCodeReadsBack)
{
    std::string all;
    for (int c = 0; c < 256; ++c) {
        const std::string one(1, static_cast<char>(c));
        ExpectReadsBack(one);
        ExpectReadsBack("a" + one + "b");
        all += one;
    }
    ExpectReadsBack(all);
    // Doubling adds one new neighbour, FF followed by 00.
    ExpectReadsBack(all + all);
}

TEST(RtfWriter, EveryLineEndShapeReadsBack)
{
    const char pieces[] = {'\r', '\n', 'a'};
    std::vector<std::string> shapes = {""};
    ExpectReadsBack("");
    // Each round adds one character to the shapes of the round before, so lengths 1 to 6 are
    // covered, with 3^6 = 729 strings in the last.
    for (int len = 0; len < 6; ++len) {
        std::vector<std::string> longer;
        for (const std::string& s : shapes)
            for (char p : pieces)
                longer.push_back(s + p);
        for (const std::string& s : longer)
            ExpectReadsBack(s);
        shapes = std::move(longer);
    }
}

TEST(RtfWriter, IsNotConfusedByDigitsOrSpacesAfterEscapes)
{
    for (const std::string codes : {" x", "\r\n1", "\r\n ",
             "\x8C"
             "1",
             "\x8C ", "\r 0", "\\u1 x", "{\\rtf1"})
        ExpectReadsBack(codes);
}

}  // namespace
