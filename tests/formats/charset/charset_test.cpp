// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/charset.h"

#include "formats/charset/ti_libraries.h"

#include <gtest/gtest.h>

#include <QSet>
#include <string>
#include <vector>

using namespace gdx::fmt;

namespace {

// Built by count and character, so code 0 gives a string of one zero byte instead of an empty one.
// The parameter is an int so that loops can run up to 256.
std::string Code(int c)
{
    return std::string(1, static_cast<char>(c));
}

// In ascending order LF comes before CR with two codes between them, so this string holds both as
// lone line ends and no CR LF pair.
std::string AllCodes()
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    return all;
}

// A QChar holds 16 bits, so a character above U+FFFF becomes two of them: U+1D5A4 is stored as
// D835 DDA4. Tests that count positions depend on this.
QString Ucs4(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

// Fixed samples, independent of the library. Codes 154 and 155 have no single character and are
// written as a letter followed by the overline U+0305, so a form may be longer than one QChar.
TEST(CharsetForms, KnownCodes)
{
    struct Case {
        int code;
        QString form;
    };
    const Case cases[] = {
        {0, QString(QChar(0))},
        {11, QString(QChar(0x2934))},
        {65, "A"},
        {127, QString(QChar(0x25C6))},
        {128, QString(QChar(0x03B1))},
        {149, Ucs4(0x1D5A4)},  // the library's own answer has a wrong high surrogate
        {151, Ucs4(0x1D48A)},
        {154, QString("x") + QChar(0x0305)},
        {155, QString("y") + QChar(0x0305)},
        {160, QString(QChar(0x2026))},
        {173, QString(QChar(0x2212))},
        {255, QString(QChar(0x00FF))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeToUnicode(static_cast<std::uint8_t>(c.code)), c.form) << "code " << c.code;
}

TEST(CharsetForms, AgreeWithLibticonvWhereItIsRight)
{
    // Starts at 1 because the library takes a zero-terminated string, in which code 0 would be the
    // end. The two skipped codes are pinned by hand in the test above.
    for (int code = 1; code < 256; ++code) {
        if (code == 149 || code == 151)
            continue;
        const char ti[2] = {static_cast<char>(code), 0};
        unsigned short* utf16 = ticonv_charset_ti_to_utf16(CALC_TI89, ti);
        QString theirs;
        for (int i = 0; utf16[i]; ++i)
            theirs += QChar(utf16[i]);
        // The buffer belongs to the caller and is released with the library's own function, after
        // its characters have been copied.
        ticonv_utf16_free(utf16);
        EXPECT_EQ(CodeToUnicode(static_cast<std::uint8_t>(code)), theirs) << "code " << code;
    }
}

// If two codes shared a form, the set would hold fewer than 256 entries and the way back from
// Unicode could not tell them apart.
TEST(CharsetForms, EveryCodeHasItsOwnForm)
{
    QSet<QString> forms;
    for (int code = 0; code < 256; ++code) {
        const QString form = CodeToUnicode(static_cast<std::uint8_t>(code));
        EXPECT_FALSE(form.isEmpty()) << "code " << code;
        forms.insert(form);
    }
    EXPECT_EQ(forms.size(), 256);
}

// The plain form, unlike the display form, keeps control characters as they are. The way in turns
// a lone CR into CR LF, two codes for one, which is why both line-end codes are skipped.
TEST(CharsetForms, PlainUnicodeComesBackExceptLoneLineEnds)
{
    for (int code = 0; code < 256; ++code) {
        if (code == '\r' || code == '\n')
            continue;  // a lone CR or LF ends a line: CR LF
        const Incoming in = UnicodeToCodes(CodeToUnicode(static_cast<std::uint8_t>(code)));
        EXPECT_EQ(in.codes, Code(code)) << "code " << code;
        EXPECT_TRUE(in.unmapped.empty()) << "code " << code;
    }
    // The way out does not touch line ends, whichever shape they have.
    EXPECT_EQ(CodesToUnicode("a\r\nb\rc\n"), QString("a\r\nb\rc\n"));
}

TEST(CharsetDisplay, StandInsOnlyForInvisibleCodes)
{
    for (int code = 0; code < 256; ++code) {
        const QString shown = CodesToDisplay(Code(code));
        // Thirteen codes, 0 to 13 without 11, which has an arrow as its visible form.
        const bool invisible = code <= 13 && code != 11;
        // Compares both ways at once: an invisible code must be replaced, and a visible one must
        // not be.
        EXPECT_EQ(shown != CodeToUnicode(static_cast<std::uint8_t>(code)), invisible) << "code " << code;
        for (QChar ch : shown)
            EXPECT_NE(ch.category(), QChar::Other_Control) << "code " << code;
    }
    EXPECT_EQ(CodesToDisplay("\r"), QString(QChar(0x240D)));
    EXPECT_EQ(CodesToDisplay("\n"), QString(QChar(0x240A)));
    // Only the pair becomes a real line break. A lone CR or LF gets a picture of its own, and that
    // is what lets the display text be turned back exactly.
    EXPECT_EQ(CodesToDisplay("a\r\nb"), QString("a\nb"));
}

TEST(CharsetDisplay, DisplayTextComesBackForEveryCodeAndLineEndShape)
{
    const std::string all = AllCodes();
    // All 65536 pairs, because neighbours can affect each other: CR followed by LF is shown as one
    // character, while in any other order each has its own. ASSERT stops at the first bad pair
    // instead of flooding the output.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const std::string codes = Code(a) + Code(b);
            ASSERT_EQ(UnicodeToCodes(CodesToDisplay(codes)).codes, codes) << a << " " << b;
        }
    // Every sequence of up to six line-end pieces and a letter between them.
    const char pieces[] = {'\r', '\n', 'a'};
    std::vector<std::string> shapes = {""};
    // Each round appends every piece to every shape of the round before, which gives 3, 9, 27 and
    // so on up to 729 strings, 1092 in all.
    for (int len = 0; len < 6; ++len) {
        std::vector<std::string> longer;
        for (const std::string& s : shapes)
            for (char p : pieces)
                longer.push_back(s + p);
        for (const std::string& s : longer)
            ASSERT_EQ(UnicodeToCodes(CodesToDisplay(s)).codes, s) << testing::PrintToString(s);
        shapes = std::move(longer);
    }
    EXPECT_EQ(UnicodeToCodes(CodesToDisplay(all)).codes, all);
}

// Input that converts without a "?". Composition comes first, so "e" with U+0301 becomes the
// single code 233.
TEST(CharsetIncoming, Cases)
{
    struct Case {
        const char* name;
        QString text;
        std::string codes;
    };
    // The true minus sign U+2212 has code 173, while the other four dashes fall back to a hyphen.
    // In CR CR LF the first CR ends a line alone and the rest is one line end, so two come out.
    // The control pictures turn back into the bare codes, without being completed to CR LF.
    const Case cases[] = {
        {"decomposed accent composes", QString("e") + QChar(0x0301), Code(233)},
        {"ohm sign composes to omega", QString(QChar(0x2126)), Code(147)},
        {"curly quotes", QString::fromUtf8("\u2018a\u2019 \u201Cb\u201D \u201E"), "'a' \"b\" \""},
        {"dashes", QString::fromUtf8("\u2013\u2014\u2010\u2011\u2212"), "----" + Code(173)},
        {"spaces", QString::fromUtf8("\u00A0\u2002\u2003\u2009\u202F\u3000"), "      "},
        {"invisible formatting dropped", QString::fromUtf8("a\u00ADb\u200Bc\uFEFFd"), "abcd"},
        {"bullets", QString::fromUtf8("\u2022\u2219\u2023"), Code(183) + Code(183) + Code(18)},
        {"ellipsis is in the set", QString::fromUtf8("\u2026"), Code(160)},
        {"x with macron", QString("x") + QChar(0x0304), Code(154)},
        {"y with macron, composed", QString("y") + QChar(0x0304), Code(155)},
        {"precomposed y with macron", QString(QChar(0x0233)), Code(155)},
        {"x with overline", QString("x") + QChar(0x0305) + "x", Code(154) + "x"},
        {"bold italic i", Ucs4(0x1D48A), Code(151)},
        {"sans-serif E", Ucs4(0x1D5A4), Code(149)},
        {"line ends", QString::fromUtf8("a\rb\nc\r\nd\u2028e\u2029"), "a\r\nb\r\nc\r\nd\r\ne\r\n"},
        {"CR CR LF", QString("\r\r\n"), "\r\n\r\n"},
        {"stand-ins", QString(QChar(0x2400)) + QChar(0x240D) + QChar(0x240A), std::string("\0\r\n", 3)},
        {"control keeps its number", QString(QChar(0x1B)), Code(27)},
    };
    for (const Case& c : cases) {
        const Incoming in = UnicodeToCodes(c.text);
        EXPECT_EQ(in.codes, c.codes) << c.name;
        EXPECT_TRUE(in.unmapped.empty()) << c.name;
    }
}

// Each character the set lacks becomes one "?", even if it takes two QChars. `chars` names every
// such character once, in order of first appearance, while `count` counts all occurrences: the
// ideograph case has 2 names and a count of 3.
TEST(CharsetIncoming, UnmappedCharactersAreReported)
{
    struct Case {
        const char* name;
        QString text;
        std::string codes;
        QString chars;
        std::size_t count;
    };
    // A lone surrogate is no character and is reported as U+FFFD. A combining mark that cannot
    // join its letter leaves the letter alone and becomes the "?" itself.
    const Case cases[] = {
        {"repeated ideographs", QString::fromUtf8("\u6F22a\u5B57\u6F22"), "?a??",
            QString::fromUtf8("\u6F22\u5B57"), 3},
        {"emoji outside the BMP", Ucs4(0x1F600) + "!" + Ucs4(0x1F600), "?!?", Ucs4(0x1F600), 2},
        {"lone surrogate", QString(QChar(0xD800)) + "b", "?b", QString(QChar(0xFFFD)), 1},
        {"stray combining mark", QString("q") + QChar(0x0301), "q?", QString(QChar(0x0301)), 1},
        {"the library's wrong surrogates", Ucs4(0x6D5A4), "?", Ucs4(0x6D5A4), 1},
    };
    for (const Case& c : cases) {
        const Incoming in = UnicodeToCodes(c.text);
        EXPECT_EQ(in.codes, c.codes) << c.name;
        EXPECT_EQ(in.unmapped.chars, c.chars) << c.name;
        EXPECT_EQ(in.unmapped.count, c.count) << c.name;
    }
}

TEST(CharsetIncoming, LookAlikesAndReadableStandIns)
{
    struct Case {
        const char* name;
        const char* text;
        std::string codes;
        const char* standIns;
        std::size_t count;
    };
    const Case cases[] = {
        {"Greek small mu is the micro sign", "\u03BCm", Code(181) + "m", "", 0},
        {"Greek capitals drawn as Latin ones", "\u0391\u0392\u0395\u039C\u03A7", "ABEMX", "", 0},
        {"Ohm and Kelvin signs, n-ary sum", "\u2126 \u212A \u2211", Code(147) + " K " + Code(142), "", 0},
        {"Greek letters the set has", "\u03B1\u03A9", Code(128) + Code(147), "", 0},
        {"ligatures and signs", "\u0153uvre \u20AC5 \u00BD \u2122 \uFB01", "oeuvre EUR5 1/2 TM fi",
            "\u0153\u20AC\u00BD\u2122\uFB01", 5},
        {"degrees Celsius", "\u2103", Code(176) + "C", "\u2103", 1},
        {"a task list's ballot boxes", "\u2610 a \u2612 b \u2611 c", "[ ] a [x] b [x] c",
            "\u2610\u2612\u2611", 3},
        {"letters with accents the set lacks", "\u010D\u0161\u0142\u0219", "csls", "\u010D\u0161\u0142\u0219",
            4},
        {"the nearest accented letter the set has", "\u1EA7", Code(226), "\u1EA7", 1},
        {"each replaced character named once", "\u0153\u0153", "oeoe", "\u0153", 2},
    };
    for (const Case& c : cases) {
        const Incoming in = UnicodeToCodes(QString::fromUtf8(c.text));
        EXPECT_EQ(in.codes, c.codes) << c.name;
        EXPECT_TRUE(in.unmapped.empty()) << c.name;
        EXPECT_EQ(in.unmapped.standIns, QString::fromUtf8(c.standIns)) << c.name;
        // Counts occurrences, not names: two of the same ligature give one entry in `standIns` and
        // a count of 2.
        EXPECT_EQ(in.unmapped.standInCount, c.count) << c.name;
    }
}

}  // namespace

namespace {

// The "?" a conversion put for characters the set lacks are told by their place, so that
// the editor can mark them; a "?" that was one already is not among them.
TEST(CharsetIncoming, SaysWhereEachReplacedCharacterStands)
{
    // `at` holds offsets into the codes, not into the text, and `what` the character for each
    // offset. Unlike `chars`, `what` repeats a character that occurs again. In the third case the
    // line ends and "oe" push the first "?" to offset 6, and "EUR" puts the second at 12.
    struct Case {
        const char* name;
        QString text;
        std::string codes;
        std::vector<std::size_t> at;
        std::vector<char32_t> what;
    };
    // clang-format off
    const Case cases[] = {
        {"none", QStringLiteral("plain?"), "plain?", {}, {}},
        {"typed ? left alone", QString::fromUtf8("?\u4E2D?\u2603"), "????", {1, 3}, {0x4E2D, 0x2603}},
        {"after line ends and stand-ins", QString::fromUtf8("\r\n\u0153\n\u4E2D\r\u20AC\u4E2D"),
         "\r\noe\r\n?\r\nEUR?", {6, 12}, {0x4E2D, 0x4E2D}},
        {"outside the 16-bit range, and a lone half", Ucs4(0x1F600) + QChar(0xD800) + u'x', "??x", {0, 1},
         {0x1F600, 0xFFFD}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Incoming in = UnicodeToCodes(c.text);
        EXPECT_EQ(in.codes, c.codes) << c.name;
        EXPECT_EQ(in.unmapped.at, c.at) << c.name;
        EXPECT_EQ(in.unmapped.what, c.what) << c.name;
    }
}

TEST(CharsetDisplay, PositionsOfCodeOffsetsInTheDisplayForm)
{
    // CR LF shows as one character, code 149 as a surrogate pair, code 154 as x with its
    // mark, a lone CR as its picture.
    const std::string codes = "a\r\nb" + Code(149) + "?" + Code(154) + "?\r?";
    const QString shown = CodesToDisplay(codes);
    // Offset 5 is the first "?" and maps to position 5: CR LF saves one place and the surrogate
    // pair takes it back. The mark on the x then moves offset 7 to position 8. Offsets 1 and 2,
    // inside the CR LF, are not asked for.
    const std::vector<std::size_t> offsets = {0, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<qsizetype> positions = DisplayPositions(codes, offsets);
    EXPECT_EQ(positions, (std::vector<qsizetype> {0, 2, 3, 5, 6, 8, 9, 10}));
    // Checks the mapping against the shown text itself: a mapped position shows "?" exactly where
    // the code is one.
    for (std::size_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(shown[positions[i]] == u'?', codes[offsets[i]] == '?') << offsets[i];
    EXPECT_TRUE(DisplayPositions(codes, {}).empty());
}

TEST(CharsetMessages, NameWhatWasReplacedUpToALimit)
{
    const Incoming few = UnicodeToCodes(QString::fromUtf8("\u0153 \u20AC \u00BD \u2103 \u4E2D\u2603\u4E2D"));
    EXPECT_EQ(NameReplaced(few.unmapped, 5), QString::fromUtf8("\u4E2D\u2603"));
    EXPECT_EQ(NameStandIns(few.unmapped, 5),
        QString::fromUtf8("\u0153 became oe, \u20AC became EUR, \u00BD became 1/2, \u2103 became \u00B0C"));
    // The limit counts characters: with 2 of 4 named, the rest is summed up as "and 2 more". If
    // nothing was replaced, the result is empty.
    EXPECT_EQ(
        NameStandIns(few.unmapped, 2), QString::fromUtf8("\u0153 became oe, \u20AC became EUR and 2 more"));
    EXPECT_EQ(NameStandIns(UnicodeToCodes(QStringLiteral("plain")).unmapped, 2), QString());

    // Characters outside the 16-bit range are counted whole, never cut in half.
    const Incoming many = UnicodeToCodes(Ucs4(0x1F600) + Ucs4(0x1F601) + Ucs4(0x1F602) + QChar(0x4E2D));
    // The four characters fill seven QChars. A limit of 2 must give two whole emoji, where
    // counting QChars would give only one.
    EXPECT_EQ(NameReplaced(many.unmapped, 2), Ucs4(0x1F600) + Ucs4(0x1F601) + QStringLiteral(" and 2 more"));
}

}  // namespace
