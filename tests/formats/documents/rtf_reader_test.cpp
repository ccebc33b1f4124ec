// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/rtf_reader.h"
#include "formats/documents/document_readers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>

using namespace gdx::fmt;

namespace {

// Feeds small RTF strings and two saved word-processor files to ReadRtf, and raw bytes to
// LoadText, then compares the calculator codes and the error state that come back. The tables of
// cases print the case's name with a failed check and go on, so one bad row does not hide the
// next. Expected text is written directly as code bytes, with CR LF between paragraphs, except for
// the saved files, whose UTF-8 text goes through UnicodeToCodes first.
std::string Fixture(const char* name)
{
    QFile file(QStringLiteral(FORMATS_FIXTURES "/") + QString::fromLatin1(name));
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // this function returns a string. After a failed open the read below gives an empty string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

struct Case {
    const char* name;
    // A std::string rather than a char pointer, so that a case can hold a NUL byte by giving its
    // length.
    std::string rtf;
    std::string codes;
};

// Both files are held to one expected text, so differences in how the two programs write RTF must
// not show in the codes.
TEST(RtfReader, WordProcessorFilesGiveTheExpectedText)
{
    const Incoming expected = UnicodeToCodes(QString::fromUtf8(Fixture("expected.txt")));
    // These two checks stop the test: with characters missing from the expected codes, or no codes
    // at all, the comparisons below would prove little.
    ASSERT_TRUE(expected.unmapped.empty());
    ASSERT_FALSE(expected.codes.empty());
    for (const char* name : {"libreoffice-7.4.rtf", "abiword-3.0.rtf"}) {
        const RtfText read = ReadRtf(Fixture(name));
        EXPECT_EQ(read.codes, expected.codes) << name;
        EXPECT_FALSE(read.error.Failed()) << name << ": " << read.error.Message().toStdString();
        EXPECT_TRUE(read.unmapped.empty()) << name;
    }
}

// The reader drops one empty paragraph at the end of a document, and no more. So a\par and
// a\par\par both give "a" and one CR LF, while a\par\par\par gives two. An empty paragraph between
// others keeps its line.
TEST(RtfReader, ReadsTheCommonConstructs)
{
    // clang-format off
    const Case cases[] = {
        {"paragraphs and lines; a tab is a space", "{\\rtf1 a\\par b\\line c\\tab d}", "a\r\nb\r\nc d"},
        {"escaped characters", "{\\rtf1 \\\\\\{\\}}", "\\{}"},
        {"line ends in the source are not text", "{\\rtf1 a\r\nb\nc}", "abc"},
        {"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", "a\r\nb"},
        {"delimiting space is dropped", "{\\rtf1\\b  bold}", " bold"},
        {"word ends at a digit run", "{\\rtf1\\fs24x}", "x"},
        {"unknown words are ignored", "{\\rtf1\\frobnicate42 x}", "x"},
        {"final paragraph closed by par", "{\\rtf1 a\\par}", "a\r\n"},
        {"trailing empty paragraph dropped", "{\\rtf1 a\\par\\par}", "a\r\n"},
        {"only the last empty one", "{\\rtf1 a\\par\\par\\par}", "a\r\n\r\n"},
        {"empty paragraphs in between", "{\\rtf1 a\\par\\par b}", "a\r\n\r\nb"},
        {"one empty paragraph", "{\\rtf1 \\par}", ""},
        {"typographic symbols", "{\\rtf1 \\lquote a\\rquote \\ldblquote\\rdblquote\\emdash\\~\\bullet}",
         "'a'\"\"- \xB7"},
        {"skipped destinations",
         "{\\rtf1{\\*\\generator Me;}{\\info{\\title T}}{\\colortbl;\\red0;}{\\stylesheet{Normal;}}"
         "{\\pict 0123}{\\header H}{\\*\\unknown {nested} text}x}", "x"},
        {"field result is text", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt link}}}", "link"},
        {"literal NUL and controls are not text, a literal tab is", std::string("{\\rtf1 a\0\x01\tb}", 14), "a b"},
        {"text after the document is not read", "{\\rtf1 a}b{c}", "a"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const RtfText read = ReadRtf(c.rtf);
        EXPECT_EQ(read.codes, c.codes) << c.name;
        // Unknown words, skipped destinations and text after the closing brace are ordinary input
        // here, so none of them may set the error.
        EXPECT_FALSE(read.error.Failed()) << c.name;
    }
}

TEST(RtfReader, UnicodeAndItsFallbacks)
{
    // clang-format off
    const Case cases[] = {
        {"one fallback by default", "{\\rtf1 \\u960?x}", "\x8Cx"},
        {"uc2 skips two", "{\\rtf1\\uc2 \\u960\\'3f?x}", "\x8Cx"},
        {"uc0 skips none", "{\\rtf1\\uc0 \\u960 x}", "\x8Cx"},
        {"uc ends with its group", "{\\rtf1{\\uc0 \\u960}\\u960?x}", "\x8C\x8Cx"},
        {"group end stops skipping", "{\\rtf1\\uc3 {\\u960}x}", "\x8Cx"},
        {"par stops skipping", "{\\rtf1\\uc3 \\u960\\par x}", "\x8C\r\nx"},
        {"negative value", "{\\rtf1 \\u-3\\'3f}", "?"},
        {"surrogate pair", "{\\rtf1 \\u-10187?\\u-9078?}", "\x97"},
        {"combining sequence", "{\\rtf1 y\\u772?}", "\x9B"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const RtfText read = ReadRtf(c.rtf);
        EXPECT_EQ(read.codes, c.codes) << c.name;
        EXPECT_FALSE(read.error.Failed()) << c.name;
    }
    // -3 stands for 65536 - 3 = 65533, U+FFFD, which has no code and is read as "?". The fallback
    // here is a question mark too, so the codes alone cannot tell which one was read; the count of
    // one can.
    EXPECT_EQ(ReadRtf("{\\rtf1 \\u-3\\'3f}").unmapped.count, 1u);
}

// A hex escape goes through the code page in force, unless the current font is Ti92Pluspc, where
// the byte is taken as the code itself. In the \deff1 case \'8c stays 8C, \'85 under Arial becomes
// A0, and \plain returns to the default font, so the last \'8c is 8C again.
TEST(RtfReader, CodePagesAndTheCalculatorFont)
{
    // clang-format off
    const Case cases[] = {
        {"cp1252 when none is named", "{\\rtf1 caf\\'e9 \\'93q\\'94}", "caf\xE9 \"q\""},
        {"ansicpg", "{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2}", "\x80\x81"},
        {"mac", "{\\rtf1\\mac \\'8e}", "\xE9"},
        {"double-byte code page", "{\\rtf1\\ansicpg932 \\'82\\'a0a}", "?a"},
        {"calculator font",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil Ti92Pluspc;}}\\f1\\'8c\\'0d\\f0\\'e9}", "\x8C\x0D\xE9"},
        {"font table without inner groups",
         "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1 Ti92Pluspc;}\\f1\\'8c}", "\x8C"},
        {"default font and plain", "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Ti92Pluspc;}}\\'8c\\f0\\'85\\plain\\'8c}",
         "\x8C\xA0\x8C"},
        {"font reverts at group end",
         "{\\rtf1{\\fonttbl{\\f1 Ti92Pluspc;}{\\f2 Arial;}}\\f1{\\f2\\'e9}\\'e9}", "\xE9\xE9"},
        {"font name with extras", "{\\rtf1{\\fonttbl{\\f3{\\*\\panose 0}Ti92Pluspc{\\*\\falt TI};}}\\f3\\'95}", "\x95"},
        {"undefined cp1252 byte", "{\\rtf1 \\'81}", "?"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const RtfText read = ReadRtf(c.rtf);
        EXPECT_EQ(read.codes, c.codes) << c.name;
        EXPECT_FALSE(read.error.Failed()) << c.name;
    }
}

// Text read before the damage is kept and returned along with the error, so both are checked for
// each row. In the \bin4 case the four bytes }{\} are data and must not be counted as braces; the
// next brace is the one that closes the group.
TEST(RtfReader, MalformedInputGivesAnErrorOrWhatItCouldRead)
{
    struct Malformed {
        const char* name;
        std::string rtf;
        std::string codes;
        bool error;
    };
    // Writers that turn HTML into RTF leave groups open thousands deep; word processors read them.
    const std::string deep = "{\\rtf1 x" + std::string(70000, '{') + "y" + std::string(70000, '}') + "}";
    // 5000 open groups must still be read and 70000 must be refused, which leaves the exact limit
    // free to move between them.
    const std::string nested = "{\\rtf1 x" + std::string(5000, '{') + "y" + std::string(5000, '}') + "}";
    // The same 5000 levels that pass as plain groups are an error inside \mmath, so equations have
    // a lower limit of their own.
    const std::string deepMath =
        "{\\rtf1 x{\\mmath" + std::string(5000, '{') + "y" + std::string(5000, '}') + "}}";
    // clang-format off
    const Malformed cases[] = {
        {"not RTF", "hello", "", true},
        {"unclosed group", "{\\rtf1 abc", "abc", true},
        {"ends in a backslash", "{\\rtf1 abc\\", "abc", true},
        {"ends in a hex escape", "{\\rtf1 abc\\'4", "abc", true},
        {"bad hex digits are text", "{\\rtf1 a\\'zzb}", "azzb", false},
        {"nested thousands deep", deep, "x", true},
        {"nested deep but within bounds", nested, "xy", false},
        {"an equation nested thousands deep", deepMath, "x", true},
        {"huge parameter", "{\\rtf1 \\u99999999999999999999999999?b\\fs-99999999999999999999 c}", "?bc", false},
        {"huge uc", "{\\rtf1\\uc99999999999999 \\u960 abc}x}", "\x8C", false},
        {"bin past the end", "{\\rtf1 a\\bin999999999999 xyz}", "a", true},
        {"bin holding braces", "{\\rtf1 a{\\*\\blob\\bin4 }{\\}}b}", "ab", false},
        {"negative bin", "{\\rtf1 a\\bin-5 b}", "ab", false},
        {"extra closing braces", "{\\rtf1 a}}}b", "a", false},
        {"long control word", "{\\rtf1 \\" + std::string(100000, 'p') + " a}", "a", false},
    };
    // clang-format on
    for (const Malformed& c : cases) {
        const RtfText read = ReadRtf(c.rtf);
        EXPECT_EQ(read.codes, c.codes) << c.name;
        EXPECT_EQ(read.error.Failed(), c.error) << c.name << ": " << read.error.Message().toStdString();
    }
}

// Only the return of the call and the size of its result are checked. Whether the bytes happen to
// form an error is left open.
TEST(RtfReader, BinaryJunkEndsCleanly)
{
    std::string junk = "{\\rtf1 ";
    std::uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps at 2^32, so the fixed seed gives the same bytes on each run
        // and a failure can be repeated.
        state = state * 1103515245u + 12345u;
        // The cast keeps bits 23 to 30. The lowest bits of such a generator repeat after very few
        // steps.
        junk += static_cast<char>(state >> 23);
    }
    const RtfText read = ReadRtf(junk);
    EXPECT_LE(read.codes.size(), junk.size() * 2);  // at most CR LF for a byte
}

// Auto turns a lone LF into CR LF even for raw codes, whereas Ti leaves the bytes as they are: C3
// A9 LF gives E9 CR LF under Auto and the same three bytes under Ti. A forced format that does not
// fit the bytes is an error with no codes.
TEST(LoadText, PicksTheFormat)
{
    struct LoadCase {
        const char* name;
        std::string bytes;
        InputFormat format;
        std::string codes;
        bool error;
    };
    // clang-format off
    const LoadCase cases[] = {
        {"RTF by its start", "{\\rtf1 a\\par}", InputFormat::Auto, "a\r\n", false},
        {"RTF-like text later on", "x{\\rtf1 a}", InputFormat::Auto, "x{\\rtf1 a}", false},
        {"UTF-8", "\xC3\xA9\n", InputFormat::Auto, "\xE9\r\n", false},
        {"raw codes end their lines in CR LF", "\x8C\n", InputFormat::Auto, "\x8C\r\n", false},
        {"forced raw", "\xC3\xA9\n", InputFormat::Ti, "\xC3\xA9\n", false},
        {"forced UTF-8 on invalid bytes", "\x8C\n", InputFormat::Utf8, "", true},
        {"forced RTF on text", "plain", InputFormat::Rtf, "", true},
        {"broken RTF", "{\\rtf1 a", InputFormat::Auto, "a", true},
    };
    // clang-format on
    for (const LoadCase& c : cases) {
        const LoadedText loaded = LoadText(c.bytes, c.format);
        EXPECT_EQ(loaded.codes, c.codes) << c.name;
        EXPECT_EQ(loaded.error.Failed(), c.error) << c.name;
    }
}

}  // namespace
