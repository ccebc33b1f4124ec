// SPDX-License-Identifier: GPL-3.0-or-later
// What word processors put into RTF beyond plain paragraphs, each as the smallest document
// that shows it, with the text an author sees in the word processor.
#include "formats/documents/office/rtf_reader.h"

#include <gtest/gtest.h>

#include <QDate>

#include <string>

using namespace gdx::fmt;

namespace {

// Wraps small RTF bodies in a document with a shared font table, reads them with ReadRtf and
// compares the codes with the text an author would see. Doc builds the document, kListTable adds
// list definitions where a case needs them, and Check does the comparison for the tables of cases.
// The expected text is Unicode and is converted to codes before comparing. The date test compares
// for itself, because its expected text depends on the day it runs.
struct Case {
    const char* name;
    std::string rtf;
    // Passed through UnicodeToCodes before comparing, so characters that share a code count as
    // equal.
    const char* text;  // UTF-8, as the author sees it
    // Number of characters in the RTF that have no code, each shown as "?" in the text. Rows that
    // leave it out demand zero.
    std::size_t unmapped = 0;
};

// The cases pick fonts by these numbers, so renumbering a font changes what their bytes mean.
// Charset 2 marks symbol fonts, 161 Greek, 238 Central European and 128 Japanese. Font 0 names no
// charset and so follows the document's code page.
constexpr const char* kFonts = "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\ftech\\fcharset2 Symbol;}"
                               "{\\f2\\fnil\\fcharset2 Wingdings;}{\\f3\\fcharset161 Times New Roman Greek;}"
                               "{\\f4\\fcharset238 Times New Roman CE;}{\\f5\\fnil\\fcharset128 MS Mincho;}"
                               "{\\f6\\fnil\\fcharset2 Marlett;}}";

// The body needs no leading space, since the font table ends in a brace, and must leave its own
// groups balanced, since the last brace added here closes the document. A body may bring a further
// \fonttbl or list tables of its own.
std::string Doc(const std::string& body)
{
    return std::string("{\\rtf1\\ansi") + kFonts + body + "}";
}

// In \leveltext the first byte is the length of the label, and bytes such as \'00 and \'01 stand
// for the number of that level. So \'04\'00.\'01. is four characters long and gives "1.1." for the
// first item at the second level; \levelnumbers holds the positions of those numbers, 1 and 3.
// Paragraphs reach a list through the override table: \ls1 leads to \listid7 and \ls2 to \listid8,
// whose first level is a bullet and whose second counts in Roman numerals from 3.
constexpr const char* kListTable =
    "{\\*\\listtable{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\leveltemplateid9\\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}"
    "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'02);}{\\levelnumbers\\'01;}}"
    "{\\listname ;}\\listid7}"
    "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f1}{\\listlevel\\levelnfc1\\levelstartat3"
    "{\\leveltext\\'01\\'01;}}\\listid8}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid8\\listoverridecount0\\ls2}}";

void Check(const Case& c)
{
    const RtfText read = ReadRtf(c.rtf);
    const Incoming expected = UnicodeToCodes(QString::fromUtf8(c.text));
    // The codes read are turned back into Unicode for the message, as raw calculator codes would
    // be hard to read in a test log.
    EXPECT_EQ(read.codes, expected.codes)
        << c.name << "\n  read: " << gdx::fmt::CodesToUnicode(read.codes).toStdString();
    EXPECT_FALSE(read.error.Failed()) << c.name << ": " << read.error.Message().toStdString();
    // The exact count catches a "?" that stands in the codes for the wrong reason, and a lost
    // character that left no trace in them.
    EXPECT_EQ(read.unmapped.count, c.unmapped) << c.name << ": " << read.unmapped.chars.toStdString();
}

// The current font decides what a byte means: \'e1 is alpha in font 3 and a with an acute accent
// in font 0. In the last row each 83 byte takes the \, { or } after it as the second half of a
// pair. Read as syntax, those bytes would open and close groups; read as pairs they give three
// characters without a code, and then x.
TEST(RtfWordProcessors, FontsAndTheirCharacterSets)
{
    // clang-format off
    const Case cases[] = {
        {"Symbol font", Doc("\\f1 a\\'b4b \\'a3 \\'b3 \\'b9 \\'d6 \\'a5 p"), "α×β ≤ ≥ ≠ √ ∞ π"},
        {"Symbol font as private-use Unicode", Doc("{\\f1\\u-3913 ?\\u61537 ?}"), "·α"},
        {"Word's default bullets and a check", Doc("{\\f1\\'b7}{\\f2\\'a7\\'fc\\'d8}"), "··✓▸"},
        {"a Wingdings picture without a character", Doc("{\\f2\\'4a}x"), "?x", 1},
        {"letters in another symbol font, whose pictures are not known", Doc("{\\f6\\'61\\'e9} "), "a\u00E9 "},
        {"Greek font", Doc("\\f3\\'e1\\'e2\\'f0 \\f0\\'e1"), "αβπ á"},
        {"Central European font, letter without its caron", Doc("\\f4 \\'e8\\'e9"), "cé"},
        {"font code page over the document's", Doc("{\\ansicpg1251\\f3\\'e1}"), "α"},
        {"double-byte font", Doc("\\f5\\'83\\'bf\\'83\\'9fx"), "αΑx"},
        {"a Macintosh's Japanese font", "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset78 Osaka;}}\\f0\\'83\\'bf\\'83\\'9f}", "αΑ"},
        {"a Macintosh's Japanese document", "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0 Osaka;}}\\f0\\'83\\'bf\\'83\\'9f}", "αΑ"},
        {"a Western font in a Japanese document holds Latin letters",
            "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Courier New;}{\\f1 MS Mincho;}}"
            "\\f0 J\\'e4rvi \\f1\\'83\\'bf}", "J\u00E4rvi \u03B1"},
        {"raw double-byte pairs whose second byte is RTF syntax", Doc("\\f5 \x83\\\x83{\x83}x"), "???x", 3},
    };
    // clang-format on
    for (const Case& c : cases)
        Check(c);
}

TEST(RtfWordProcessors, WhatTheAuthorSees)
{
    // clang-format off
    const Case cases[] = {
        {"field result wherever it stands",
         Doc("Visit {\\field{\\*\\fldinst HYPERLINK \"https://x\"}{\\*\\fldrslt the site}} today."),
         "Visit the site today."},
        {"field result without the star", Doc("{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}"), "3"},
        {"nested table cells", Doc("inner 1\\nestcell inner 2\\nestcell{\\*\\nesttableprops\\nestrow}outer\\cell\\row"),
         "inner 1\r\ninner 2\r\nouter\r\n"},
        {"page break inside a paragraph", Doc("one.\\page Chapter two"), "one.\r\nChapter two"},
        {"page break after a paragraph adds no line", Doc("one.\\par\\page two"), "one.\r\ntwo"},
        {"tab typed into the source", Doc("costs 3\teuros"), "costs 3 euros"},
        {"list label and tab", Doc(std::string(kListTable) + "{\\listtext \\'b7\\tab}\\ls2 first rule"), "· first rule"},
        {"table cells, one a line", Doc("x\\cell x\\'b2\\cell\\row y\\cell\\row"), "x\r\nx²\r\ny\r\n"},
        {"empty table cell", Doc("a\\cell\\cell b\\cell\\row"), "a\r\n\r\nb\r\n"},
        {"hidden text", Doc("a{\\v hidden}b{\\v x\\v0 c}"), "abc"},
        {"a star inside a group marks nothing", Doc("{\\f0\\i0\\*\\cs7 The quick fox}"), "The quick fox"},
        {"the text for readers without nested tables",
         Doc("a\\nestcell{\\*\\nesttableprops\\nestrow}b\\cell\\row{\\nonesttables a b}"), "a\r\nb\r\n"},
        {"hidden paragraph mark", Doc("a{\\v b\\par}c"), "ac"},
        {"deleted tracked change", Doc("keep{\\deleted\\revauthdel1 gone} this"), "keep this"},
        {"plain ends hidden text", Doc("{\\v x\\plain y}"), "y"},
        {"section breaks", Doc("a\\par\\sect b\\sect c\\par\\sect"), "a\r\nb\r\nc\r\n"},
        {"upr takes the Unicode text", Doc("Pi is {\\upr{?}{\\*\\ud{\\u960 ?}}}."), "Pi is π."},
        {"text box where the shape stands",
         Doc("before {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt\\pard box text\\par}}"
             "{\\shprslt{\\*\\do\\dobxcolumn{\\dptxbxtext box text\\par}}}}after"),
         "before box text\r\nafter"},
        {"header text box stays out", Doc("{\\header{\\shp{\\*\\shpinst{\\shptxt H}}}}x"), "x"},
        {"micro and Greek capitals", Doc("5 \\u956 ?m, \\u913 ?\\u937 ?"), "5 µm, AΩ"},
    };
    // clang-format on
    for (const Case& c : cases)
        Check(c);
}

// Footnotes are collected while the body is read and put after it, behind one empty line. \chftn
// in the body takes the next number, and a note without a mark of its own is given that number:
// the second row has 1 and 2 in its text and starts its notes with "1 one" and "2 two". A note
// whose reference is a custom mark gets no number.
TEST(RtfWordProcessors, Footnotes)
{
    // clang-format off
    const Case cases[] = {
        {"mark kept, note at the end",
         Doc("Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} A note.} goes on.\\par"),
         "Text1 goes on.\r\n\r\n1 A note.\r\n"},
        {"note without its own mark gets it",
         Doc("a{\\chftn}{\\footnote one}b{\\chftn}{\\footnote two\\par three}\\par"),
         "a1b2\r\n\r\n1 one\r\n2 two\r\nthree\r\n"},
        {"custom mark: no number added", Doc("x*{\\footnote * star}"), "x*\r\n\r\n* star\r\n"},
        {"hidden footnote text", Doc("x{\\chftn}{\\footnote{\\chftn} a{\\v b}}"), "x1\r\n\r\n1 a\r\n"},
    };
    // clang-format on
    for (const Case& c : cases)
        Check(c);
}

// A DATE field shows the day the document is read, as Word works it out each time it opens
// the document; every other field keeps the result stored.
TEST(RtfWordProcessors, ADateFieldShowsTheDayTheDocumentIsRead)
{
    // The four backslashes become two in the RTF, which is one escaped backslash in the field's
    // instruction: DATE \@ with its format. The stored result is a day long past, so it cannot be
    // mistaken for today's date.
    const std::string rtf =
        Doc("{\\field{\\*\\fldinst{ DATE \\\\@ \"yyyy-MM-dd\" }}{\\fldrslt{2001-01-01}}} and "
            "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}");
    // The day is taken on both sides of the read, because midnight may pass in between; either day
    // is then right.
    const QDate before = QDate::currentDate();
    const RtfText read = ReadRtf(rtf);
    const QDate after = QDate::currentDate();
    const QString shown = gdx::fmt::CodesToUnicode(read.codes);
    EXPECT_TRUE(shown == before.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" and 7") ||
        shown == after.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" and 7"))
        << shown.toStdString();
}

// Each level keeps its own count. A deeper paragraph does not disturb the levels above it, so 1.1,
// a) and 1.2 follow each other, while a new item at the first level restarts those below, so 2 is
// followed by 2.1. A paragraph in a list takes its label from the list table, not from the
// \listtext or \pntext stored before it, and gets none if the table lacks its list. A \pntext
// label is kept only where the paragraph belongs to no list.
TEST(RtfWordProcessors, ListLabelsFromTheListTable)
{
    const Case cases[] = {
        {"paragraphs numbered the old way keep the labels their writer drew",
            Doc("{\\fonttbl{\\f1\\fcharset2 Symbol;}}"
                "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}dot\\par"
                "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par\\pard plain\\par"
                "{\\pntext 9.\\tab}{\\listtext 2.\\tab}\\pard\\ls1 listed\\par"),
            // a paragraph of a list (here one the document does not define) counts its own
            "\xC2\xB7 dot\r\n1. one\r\nplain\r\nlisted\r\n"},
        {"lists whose ids are above a billion stay apart",
            Doc("{\\*\\listtable{\\list{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00.;}}\\listid1107962244}"
                "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'01\\'00;}}\\listid1302343538}}"
                "{\\*\\listoverridetable{\\listoverride\\listid1107962244\\ls1}"
                "{\\listoverride\\listid1302343538\\ls2}}"
                "\\pard\\ls2 one\\par\\pard\\ls1 letter\\par"),
            "1 one\r\na. letter\r\n"},
        {"numbers by level",
            Doc(std::string(kListTable) +
                "\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 sub\\par\\pard\\ls1\\ilvl2 deep\\par"
                "\\pard\\ls1\\ilvl1 sub two\\par\\pard\\ls1 two\\par\\pard\\ls1\\ilvl1 again\\par\\pard "
                "plain\\par"),
            "1. one\r\n1.1. sub\r\na) deep\r\n1.2. sub two\r\n2. two\r\n2.1. again\r\nplain\r\n"},
        {"bullets in the Symbol font and Roman numbers",
            Doc(std::string(kListTable) +
                "\\pard\\ls2 item\\par\\pard\\ls2\\ilvl1 roman\\par\\pard\\ls2\\ilvl1 next\\par"),
            "· item\r\nIII roman\r\nIV next\r\n"},
        {"a label written in the file is not doubled",
            Doc(std::string(kListTable) + "{\\listtext\\pard\\plain 1.\\tab}\\pard\\ls1 one\\par"),
            "1. one\r\n"},
        {"a list the table does not describe", Doc("\\pard\\ls9 text\\par"), "text\r\n"},
        {"the label last drawn is left out, the list counts its own",
            Doc(std::string(kListTable) +
                "{\\listtext 7.\\tab}\\pard\\ls1 one\\par{\\listtext - \\tab}\\pard\\ls2 two\\par"),
            "1. one\r\n· two\r\n"},
        {"list override 0 is a list",
            Doc("{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}"
                "\\listid1}}"
                "{\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls0}}"
                "{\\listtext 1.\\tab}\\pard\\ls0 one\\par\\pard\\ls0 two\\par"),
            "1. one\r\n2. two\r\n"},
        {"an override that starts its list elsewhere",
            Doc("{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}"
                "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}}\\listid1}}"
                "{\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\levelstartat7\\ls1}"
                "{\\listoverride\\listid1\\listoverridecount2{\\lfolevel\\listoverridestartat\\levelstartat3}"
                "{\\lfolevel\\listoverridestartat\\levelstartat4}\\ls2}}"
                "\\pard\\ls1 seven\\par\\pard\\ls1 eight\\par\\pard\\ls2 three\\par\\pard\\ls2\\ilvl1 "
                "d\\par"),
            "7. seven\r\n8. eight\r\n3. three\r\nd) d\r\n"},
        {"a legacy label without a list is left out",
            Doc("{\\pntext\\pard\\plain 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\ls3 text\\par"),
            "text\r\n"},
        {"label in the paragraph's own group", Doc(std::string(kListTable) + "{\\pard\\ls1 {a}b\\par}"),
            "1. ab\r\n"},
    };
    for (const Case& c : cases)
        Check(c);
}

}  // namespace
