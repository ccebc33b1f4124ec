// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest document that shows each construct word processors number, repeat or join
// (list and heading numbers, repeated table cells, endnotes, drop caps, characters with a
// plain form), with the text the author sees in it.
#include "formats/documents/common/document_budget.h"
#include "formats/documents/document_readers.h"
#include "formats/documents/common/field_date.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <string>

using namespace gdx::fmt;
using gdx::test::ZipBytes;
using gdx::test::ZipEntries;

namespace {

// Every prefix the OpenDocument snippets use is declared once here and spliced into the root
// element of both parts Odt writes. The string begins with a space because it is appended straight
// to the element name. kW further down has no such space, so its users add one themselves.
const std::string kOdfNamespaces = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                                   " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                                   " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                   " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                                   " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                                   " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
                                   " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
                                   " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// An OpenDocument text with `body` as its text and `styles` as the styles part's office:styles.
std::string Odt(const std::string& body, const std::string& styles = {})
{
    // The mimetype entry goes first because the OpenDocument package format expects it at the head
    // of the archive. Parts added later must be appended after it.
    ZipEntries parts = {{"mimetype", "application/vnd.oasis.opendocument.text"}};
    // Without styles the part is left out altogether rather than written empty. Cases about lists
    // that name no style, or a missing one, therefore run against a package that holds nothing but
    // its type and its content.
    if (!styles.empty())
        parts.emplace_back("styles.xml",
            "<office:document-styles" + kOdfNamespaces + "><office:styles>" + styles +
                "</office:styles></office:document-styles>");
    // The body is spliced in as raw XML with no escaping, so a caller has to write markup
    // characters as entities, as the StarMath cases do with &lt; in their sources.
    parts.emplace_back("content.xml",
        "<office:document-content" + kOdfNamespaces + "><office:body><office:text>" + body +
            "</office:text></office:body></office:document-content>");
    return ZipBytes(parts);
}

// Prefixes for the main text, Office Math and VML shapes, declared on the root of each part Docx
// writes. The markup-compatibility prefix is not among them, so the test of alternate contents
// declares it on its own paragraph. There is no leading space: callers put one between the element
// name and this string.
const std::string kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
                       "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// An Office Open XML document with `body` and the parts named by their relationship type
// ("numbering", "styles", "settings", "endnotes"), each given as its XML inside its root.
std::string Docx(const std::string& body, const std::vector<std::pair<std::string, std::string>>& parts = {})
{
    // Maps a relationship type to the root element of its part. A type that is not listed keeps
    // its own name as the root, because root starts out as a copy of type.
    const std::pair<const char*, const char*> roots[] = {
        {"numbering", "numbering"}, {"styles", "styles"}, {"settings", "settings"}, {"endnotes", "endnotes"}};
    // The content types are an empty stub and no package-level relationships are written, so these
    // documents load only if the reader finds the main text at word/document.xml without either of
    // them.
    ZipEntries entries = {{"[Content_Types].xml", "<Types/>"}};
    std::string rels = "<Relationships>";
    for (const auto& [type, xml] : parts) {
        std::string root = type;
        for (const auto& [t, r] : roots)
            if (type == t)
                root = r;
        // The type name serves three times: in the relationship's id, in its target and in its
        // type address. For "styles" that gives the id rstyles and the target styles.xml, which is
        // relative to the word folder and so matches the entry word/styles.xml added below.
        // Passing one type twice would give two parts the same id and path.
        rels += "<Relationship Id=\"r" + type + "\" Target=\"" + type +
            ".xml\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/" +
            type + "\"/>";
        entries.emplace_back(
            "word/" + type + ".xml", "<w:" + root + " " + kW + ">" + xml + "</w:" + root + ">");
    }
    // The relationships part is written even when no parts were passed; it then holds an empty
    // list.
    entries.emplace_back("word/_rels/document.xml.rels", rels + "</Relationships>");
    entries.emplace_back(
        "word/document.xml", "<w:document " + kW + "><w:body>" + body + "</w:body></w:document>");
    return ZipBytes(entries);
}

// One paragraph with a single run. The properties are raw XML for the inside of w:pPr, which is
// left out when there are none. The text element does not ask for its spaces to be kept, so a
// space at either end of the text would be lost; tests that need one there write the run by hand
// with xml:space.
std::string P(const std::string& text, const std::string& properties = {})
{
    return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + "<w:r><w:t>" + text +
        "</w:t></w:r></w:p>";
}

// Builds the numbering reference of a paragraph or a style. A negative level leaves w:ilvl out,
// which is how a style names a list without naming a level: NumPr(1) holds just the list number,
// while NumPr(7, 1) points at the second level of number 7. NumPr(0) names no list and turns off
// numbering that a style would give.
std::string NumPr(int numId, int level = -1)
{
    return "<w:numPr>" + (level < 0 ? "" : "<w:ilvl w:val=\"" + std::to_string(level) + "\"/>") +
        "<w:numId w:val=\"" + std::to_string(numId) + "\"/></w:numPr>";
}

// One list level that starts at 1; tests that need another start, or none, write the w:lvl element
// by hand. Levels count from 0 but the placeholders in the text count from 1, so "%1.%2" on level
// 1 shows the number of level 0, a dot and its own number. The extra XML goes between format and
// text, and carries a linked heading style or the bullet's font.
std::string Level(int level, const std::string& format, const std::string& text, const std::string& more = {})
{
    return "<w:lvl w:ilvl=\"" + std::to_string(level) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
        format + "\"/>" + more + "<w:lvlText w:val=\"" + text + "\"/></w:lvl>";
}

// Ties the number a paragraph refers to (numId) to the list definition that holds the levels
// (abstractId). Several numbers may point at one definition, which the tests of shared counts
// depend on. The overrides are whole w:lvlOverride elements that restart or redefine a level for
// this number alone.
std::string Num(int numId, int abstractId, const std::string& overrides = {})
{
    return "<w:num w:numId=\"" + std::to_string(numId) + "\"><w:abstractNumId w:val=\"" +
        std::to_string(abstractId) + "\"/>" + overrides + "</w:num>";
}

// A definition with id 0 and one level, shown as "1.", "2." and so on. It has no w:num of its own:
// each test adds Num entries pointing at 0 after it, so paragraphs can reach it.
const std::string kDecimalList =
    "<w:abstractNum w:abstractNumId=\"0\">" + Level(0, "decimal", "%1.") + "</w:abstractNum>";

// The text as the editor shows it, lines joined by '\n', without the final line end.
std::string Shown(const LoadedText& read)
{
    QString text = CodesToUnicode(read.codes);
    // Line ends are reduced to a single '\n' before the loop below strips them. With the pairs
    // left in place, the loop would remove one '\n', meet the '\r' and stop.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // All line ends at the close of the text go, not just one, so a comparison through this helper
    // can't notice extra blank lines there. Blank lines at the beginning stay, and the hidden-text
    // test counts on that.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text.toStdString();
}

// One row of a table test. The document is the complete file as bytes, whatever its format. Both
// char pointers are borrowed, so what they point to must live until ExpectTexts returns; string
// literals do, and the StarMath test keeps its built strings in a vector for this reason.
struct Case {
    const char* what;
    std::string document;
    const char* expected;
};

// Loads every document in turn and compares its text. A document that fails to load ends this
// helper at once, so the rows after it are not tried, while a wrong text is reported and the loop
// goes on. The fatal check returns from this function only: statements that follow the call in the
// test still run.
void ExpectTexts(const std::vector<Case>& cases)
{
    // The format is left to detection from the bytes, so one table can mix .docx, .odt, RTF and
    // HTML documents without saying which is which.
    for (const Case& c : cases) {
        // The constructs as the word processor shows them, without chapter commands.
        const LoadedText read = LoadText(c.document, InputFormat::Auto, {}, ChapterMode::None);
        ASSERT_FALSE(read.error.Failed()) << c.what << ": " << read.error.Message().toStdString();
        EXPECT_EQ(Shown(read), c.expected) << c.what;
    }
}

// A cell with one paragraph. The attributes are glued to the element name, so they must begin with
// a space, as in " table:number-columns-repeated=\"3\"".
std::string Cell(const std::string& text, const std::string& attributes = {})
{
    return "<table:table-cell" + attributes + "><text:p>" + text + "</text:p></table:table-cell>";
}

std::string Table(const std::string& rows)
{
    return "<table:table>" + rows + "</table:table>";
}

// Column repeats multiply the text and row repeats do not, also when both stand together: a cell
// repeated twice in a row repeated twice gives two lines, "z\nz", not four. A count that can't be
// read as a number counts as one, so the cell's text is neither lost nor multiplied.
TEST(DocumentConstructs, RepeatedTableCellsShowTheirTextEachTimeRowsOnce)
{
    ExpectTexts({
        {"a cell repeated three times",
            Odt(Table("<table:table-row>" + Cell("ab", " table:number-columns-repeated=\"3\"") + Cell("c") +
                "</table:table-row>")),
            "ab\nab\nab\nc"},
        // Word processors show a text table's row once, however many times it says it stands.
        {"a row said to stand twice",
            Odt(Table("<table:table-row table:number-rows-repeated=\"2\">" + Cell("x") + Cell("y") +
                    "</table:table-row>") +
                "<text:p>after</text:p>"),
            "x\ny\nafter"},
        {"a repeated cell in a row said to stand twice",
            Odt(Table("<table:table-row table:number-rows-repeated=\"2\">" +
                Cell("z", " table:number-columns-repeated=\"2\"") + "</table:table-row>")),
            "z\nz"},
        {"a repeat count that is not a number",
            Odt(Table("<table:table-row>" + Cell("once", " table:number-columns-repeated=\"x\"") +
                "</table:table-row>")),
            "once"},
    });
}

TEST(DocumentConstructs, RepeatedCellsStayWithinTheTextBudget)
{
    // A million empty cells are nothing to show; a long text a million times is more than
    // any book and is refused as such.
    const std::string empty = Odt(Table("<table:table-row table:number-rows-repeated=\"1000000\">"
                                        "<table:table-cell table:number-columns-repeated=\"1000000\"/>"
                                        "</table:table-row>") +
        "<text:p>end</text:p>");
    // The clock starts once the document has been built, so the limit below measures reading
    // alone. Visiting a million cells in each of a million rows would mean 10^12 steps, which is
    // far beyond one second; the limit fails a reader that expands repeats of nothing.
    QElapsedTimer timer;
    timer.start();
    const LoadedText read = LoadText(empty);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    EXPECT_EQ(Shown(read), "end");

    // 1,000 letters repeated 1,000,000 times would make 10^9 characters from a file of a few
    // kilobytes.
    const LoadedText huge = LoadText(Odt(Table("<table:table-row>" +
        Cell(std::string(1000, 'a'), " table:number-columns-repeated=\"1000000\"") + "</table:table-row>")));
    // The error has to be the specific one for too much text, and no part of the text may come
    // along with it: a caller gets either the whole document or nothing.
    EXPECT_EQ(huge.error, TooMuchText());
    EXPECT_TRUE(huge.codes.empty());
}

// The framed paragraph holding the big letter is joined to the one after it with neither a space
// nor a line break, so "D" and "rop cap." give "Drop cap.". It is the value of w:dropCap that
// decides: "drop" and "margin" join, whereas "none" marks an ordinary frame and leaves two
// paragraphs.
TEST(DocumentConstructs, DropCapJoinsItsParagraph)
{
    ExpectTexts({
        {"a dropped capital",
            Docx(P("D", "<w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\"/>") + P("rop cap.") +
                P("Next.")),
            "Drop cap.\nNext."},
        {"a capital in the margin", Docx(P("M", "<w:framePr w:dropCap=\"margin\"/>") + P("argin.")),
            "Margin."},
        {"a frame that is not a drop cap", Docx(P("Frame", "<w:framePr w:dropCap=\"none\"/>") + P("text")),
            "Frame\ntext"},
    });
}

// Text Word hides is left out, whether the run, its character style or its paragraph's style
// hides it, through the styles each is based on; a run may show what its style hides.
TEST(DocumentConstructs, HiddenTextIsLeftOutWhereverItIsHidden)
{
    // Three styles that test inheritance. Secret hides its text, MoreSecret says nothing itself
    // and hides through Secret, and Shown is based on Secret but switches hiding off again with
    // the value 0. A reader that looks at a style's own properties alone would get MoreSecret
    // wrong.
    const std::string styles = "<w:style w:styleId=\"Secret\"><w:rPr><w:vanish/></w:rPr></w:style>"
                               "<w:style w:styleId=\"MoreSecret\"><w:basedOn w:val=\"Secret\"/></w:style>"
                               "<w:style w:styleId=\"Shown\"><w:basedOn w:val=\"Secret\"/>"
                               "<w:rPr><w:vanish w:val=\"0\"/></w:rPr></w:style>";
    // The run names the style that hides by inheritance, so leaving it out takes a walk up the
    // chain of styles.
    const std::string run = "<w:r><w:rPr><w:rStyle w:val=\"MoreSecret\"/></w:rPr><w:t>hidden</w:t></w:r>";
    // In the last case the hidden paragraph loses its text but keeps its line end, which is why
    // the expected text opens with an empty line. The second paragraph has a hiding style, yet its
    // run says "false" and wins. The final paragraph has no style at all and checks that hiding
    // does not carry over from the paragraphs before it.
    ExpectTexts({
        {"a run",
            Docx("<w:p><w:r><w:t>shown</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r></"
                 "w:p>"),
            "shown"},
        {"a character style, through the one it is based on",
            Docx("<w:p><w:r><w:t>shown</w:t></w:r>" + run + "</w:p>", {{"styles", styles}}), "shown"},
        {"a paragraph style, and a run that shows its text again",
            Docx(P("hidden", "<w:pStyle w:val=\"MoreSecret\"/>") +
                    "<w:p><w:pPr><w:pStyle w:val=\"Secret\"/></w:pPr><w:r><w:rPr><w:vanish w:val=\"false\"/>"
                    "</w:rPr><w:t>shown</w:t></w:r></w:p>" +
                    P("also shown", "<w:pStyle w:val=\"Shown\"/>") +
                    "<w:p><w:r><w:t>and the next</w:t></w:r></w:p>",
                {{"styles", styles}}),
            "\nshown\nalso shown\nand the next"},
    });
}

// A box read after its paragraph takes the places of its replaced characters with it.
TEST(DocumentConstructs, ABoxReadAfterItsParagraphKeepsItsMarksInPlace)
{
    // Three characters the calculator's set lacks, one before the box, one inside it and one
    // after. In the file the box's character comes second; in the text that is read it comes last,
    // since the box follows its paragraph.
    const std::string document = Docx(
        "<w:p><w:r><w:t>Snow \xE2\x98\x83 and</w:t></w:r><w:r><w:pict><v:shape><v:textbox><w:txbxContent>"
        "<w:p><w:r><w:t>box "
        "\xE2\x98\x82</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> rain \xE2\x98\x94.</w:t></w:r></w:p>");
    const LoadedText read = LoadText(document, InputFormat::Auto, {}, ChapterMode::None);
    ASSERT_FALSE(read.error.Failed());
    // The raw codes are compared here rather than the output of Shown, because the recorded
    // positions are offsets into the codes, and every line end takes two of them.
    EXPECT_EQ(read.codes, "Snow ? and rain ?.\r\nbox ?\r\n");
    std::vector<std::size_t> marks;
    // The expected positions are gathered from the text itself. This works because the source
    // holds no question mark of its own, so each one found stands for a replaced character. Here
    // they are 5, 16 and 24, the last of them in the box's line.
    for (std::size_t at = read.codes.find('?'); at != std::string::npos; at = read.codes.find('?', at + 1))
        marks.push_back(at);
    EXPECT_EQ(read.unmapped.at, marks);
    // The characters must be listed in the order of their positions in the finished text: 0x2614
    // from the end of the paragraph comes before 0x2602 from the box, although the file has them
    // the other way round. If positions moved without their characters, the two lists would no
    // longer match up.
    EXPECT_EQ(read.unmapped.what, (std::vector<char32_t> {0x2603, 0x2614, 0x2602}));
}

// A field shows its result, never its instructions, whichever element a writer put them in.
TEST(DocumentConstructs, AFieldShowsItsResultNotItsInstructions)
{
    // Wraps instructions and result in the three marks of a complex field. Both arguments are XML
    // runs, not plain text, so a whole field can be passed as part of another's instructions.
    // Fields with no stored result lack the "separate" mark and are written out by hand below.
    const auto field = [](const std::string& code, const std::string& result) {
        return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>" + code +
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result +
            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    };
    const auto run = [](const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; };
    // The nested case needs the depth of fields to be tracked: the inner PAGE field has a result,
    // "1", but it belongs to the outer field's instructions and must not show, leaving "first". In
    // the last case nothing is stored and the result comes from the instructions: SYMBOL 37 is the
    // character with code 37, "%", code 0xB4 in the Symbol font is the multiplication sign, and
    // MACROBUTTON shows the words after its macro's name.
    ExpectTexts({
        {"instructions in w:instrText",
            Docx("<w:p>" + run("Name:") +
                field("<w:r><w:instrText>FORMTEXT</w:instrText></w:r>", run("Ada")) + "</w:p>"),
            "Name:Ada"},
        {"instructions a writer put in w:t",
            Docx("<w:p>" + run("Name:") + field(run("FORMTEXT"), run("Ada")) + run(".") + "</w:p>"),
            "Name:Ada."},
        {"a field inside another's instructions, and one without a result",
            Docx("<w:p>" + field(run("IF ") + field(run("PAGE"), run("1")) + run(" = 1"), run("first")) +
                "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>" + run("SYMBOL 37") +
                "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t xml:space=\"preserve\"> "
                "after</w:t></w:r></w:p>"),
            "first after"},
        {"fields whose writer stored no result",
            Docx(
                "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                "<w:r><w:instrText>SYMBOL 37</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                "<w:r><w:instrText>SYMBOL 0xB4 \\f \"Symbol\"</w:instrText></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                "<w:r><w:instrText xml:space=\"preserve\"> MACROBUTTON NoMacro Click here "
                "</w:instrText></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"),
            "%\xC3\x97"
            "Click here"},
    });
}

TEST(DocumentConstructs, WordsDatePicturesInEnglish)
{
    // The moment is picked so that similar pictures give different text: day and month have one
    // digit, so "d" and "DD" differ, and the hour is past noon, so "h" gives 2 where "HH" gives
    // 14.
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    // Case matters for some letters and not for others. "M" is the month and "m" the minute, and
    // "h" runs to 12 while "H" runs to 24, even beside am/pm: "HH:mm:ss 'at' am/pm" gives
    // "14:07:09 at pm". "DD" and "YY" work like their small forms. Text in single quotes is
    // copied, and a quote that is never closed runs to the end of the picture.
    const struct {
        const char* picture;
        const char* shown;
    } cases[] = {
        {"MMMM d, yyyy", "March 5, 2026"},
        {"dddd, MMMM d, yyyy", "Thursday, March 5, 2026"},
        {"MM/DD/YY", "03/05/26"},
        {"ddd d MMM yy", "Thu 5 Mar 26"},
        {"h:mm AM/PM", "2:07 PM"},
        {"HH:mm:ss 'at' am/pm", "14:07:09 at pm"},
        {"'open quote", "open quote"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::WordDatePicture(QString::fromUtf8(c.picture), at), QString::fromUtf8(c.shown))
            << c.picture;
    // The picture is the quoted text after \@, and the \* MERGEFORMAT switch behind it must not
    // leak into the result. The field's name is matched in any case, and without a picture DATE
    // falls back to "3/5/2026" and TIME to "2:07 PM".
    EXPECT_EQ(
        detail::CurrentDateField(u" DATE \\@ \"d.M.yyyy\" \\* MERGEFORMAT ", at), QStringLiteral("5.3.2026"));
    EXPECT_EQ(detail::CurrentDateField(u"TIME", at), QStringLiteral("2:07 PM"));
    EXPECT_EQ(detail::CurrentDateField(u"date", at), QStringLiteral("3/5/2026"));
    EXPECT_FALSE(
        detail::CurrentDateField(u" CREATEDATE \\@ \"yyyy\"", at).has_value());  // stored, as Word keeps it
}

// A DATE field shows the day the document is read, as Word works it out each time it opens
// the document; other fields keep the result stored.
TEST(DocumentConstructs, ADateFieldShowsTheDayTheDocumentIsRead)
{
    // A date long past is stored as the result of all three fields, so a field that was not worked
    // out again stands out from one that was.
    const std::string stored = "<w:r><w:t>January 1, 2001</w:t></w:r>";
    // The date is given in both forms a field can take: marks around runs, and a w:fldSimple
    // element whose instructions sit in an attribute and need &quot; for their quotes. The third
    // field, SAVEDATE, is the one that must keep its stored text.
    const std::string document =
        Docx("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
             "<w:r><w:instrText xml:space=\"preserve\"> DATE \\@ \"yyyy-MM-dd\" </w:instrText></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
            stored +
            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
            "<w:p><w:fldSimple w:instr=\" DATE \\@ &quot;yyyy&quot; \">" +
            stored + "</w:fldSimple></w:p><w:p><w:fldSimple w:instr=\" SAVEDATE \">" + stored +
            "</w:fldSimple></w:p>");
    // The day is taken before and after loading because midnight may pass in between. Either day
    // is accepted, which keeps the test from failing on the rare run that crosses it.
    const QDate before = QDate::currentDate();
    const LoadedText read = LoadText(document, InputFormat::Auto, {}, ChapterMode::None);
    const QDate after = QDate::currentDate();
    ASSERT_FALSE(read.error.Failed());
    const std::string shown = Shown(read);
    bool today = false;
    // The whole text is built for one day at a time, so both date fields have to agree on the same
    // day, with the stored text of SAVEDATE on the third line.
    for (const QDate& day : {before, after})
        today = today ||
            shown ==
                (day.toString(QStringLiteral("yyyy-MM-dd")) + u'\n' + day.toString(QStringLiteral("yyyy")) +
                    QStringLiteral("\nJanuary 1, 2001"))
                    .toStdString();
    EXPECT_TRUE(today) << shown;
}

// An OpenDocument date shows in its data style: a fixed one its stored value, one not fixed
// the day the document is read, moved by its adjustment.
TEST(DocumentConstructs, OpenDocumentDatesShowInTheirDataStyle)
{
    // Two data styles built from parts. D amounts to "dddd, dd.MMM yyyy": the month is textual but
    // not long, hence "Mar". T has hours, two-digit minutes and an am-pm part, and that last part
    // is what turns 14:05 into "2:05 PM".
    const std::string styles =
        "<number:date-style style:name=\"D\"><number:day-of-week number:style=\"long\"/>"
        "<number:text>, </number:text><number:day number:style=\"long\"/><number:text>.</number:text>"
        "<number:month number:textual=\"true\"/><number:text> </number:text>"
        "<number:year number:style=\"long\"/></number:date-style>"
        "<number:time-style style:name=\"T\"><number:hours/><number:text>:</number:text>"
        "<number:minutes number:style=\"long\"/><number:text> </number:text><number:am-pm/>"
        "</number:time-style>";
    // The fixed date must come from its value and style, since its stored text is laid out
    // differently. In the second case the adjustment goes back 99,999,999,999 days, beyond any
    // year that could be written, so the stored word stays. The third has a value but names no
    // data style, so there is no layout to apply and its own text stays too.
    ExpectTexts({
        {"a fixed date and time in their styles",
            Odt("<text:p><text:date style:data-style-name=\"D\" text:fixed=\"true\" "
                "text:date-value=\"2013-03-07T10:00:00\">07.03.2013</text:date> at "
                "<text:time style:data-style-name=\"T\" text:fixed=\"true\" "
                "text:time-value=\"2013-03-07T14:05:00\">14:05</text:time></text:p>",
                styles),
            "Thursday, 07.Mar 2013 at 2:05 PM"},
        {"a date moved past the years a date is written with keeps its text",
            Odt("<text:p><text:date style:data-style-name=\"D\" "
                "text:date-adjust=\"-P99999999999D\">then</text:date>"
                "</text:p>",
                styles),
            "then"},
        {"a fixed date without a style keeps its text",
            Odt("<text:p><text:date text:fixed=\"true\" text:date-value=\"2013-03-07\">the "
                "seventh</text:date>"
                "</text:p>",
                styles),
            "the seventh"},
    });
    // This date is not fixed, so its stored value of 2001 is ignored and the current day is moved
    // on by the adjustment P2D, two days. The current day is again read on both sides of the load
    // in case midnight passes.
    const QDate before = QDate::currentDate();
    const LoadedText read =
        LoadText(Odt("<text:p><text:date style:data-style-name=\"D\" text:date-adjust=\"P2D\" "
                     "text:date-value=\"2001-01-01\">stale</text:date></text:p>",
                     styles),
            InputFormat::Auto, {}, ChapterMode::None);
    const QDate after = QDate::currentDate();
    ASSERT_FALSE(read.error.Failed());
    // The same layout as style D, written as a Word picture so that the expected text can be
    // worked out for any day. Its punctuation is quoted to be copied as it is.
    const QString picture = QStringLiteral("dddd', 'dd'.'MMM' 'yyyy");
    const std::string shown = Shown(read);
    EXPECT_TRUE(
        shown == detail::WordDatePicture(picture, QDateTime(before.addDays(2), QTime())).toStdString() ||
        shown == detail::WordDatePicture(picture, QDateTime(after.addDays(2), QTime())).toStdString())
        << shown;
    // The sign applies to the whole duration and the half second is dropped: 96 hours back is
    // -345,600 seconds. An M after the T means minutes, so P1DT1M is 86,460. Text that is no
    // duration counts as 0, meaning no adjustment. The last one repeats 999,999,999 days 100,000
    // times and stops at the ceiling of 2^50 seconds, which it passes by the fourteenth repeat.
    EXPECT_EQ(detail::DurationSeconds(u"-PT96H00M00.5S"), -96 * 3600);
    EXPECT_EQ(detail::DurationSeconds(u"P1DT1M"), 86400 + 60);
    EXPECT_EQ(detail::DurationSeconds(u"4 days"), 0);
    EXPECT_EQ(detail::DurationSeconds(QString(QStringLiteral("999999999D")).repeated(100000).prepend(u'P')),
        qint64 {1} << 50);  // no overflow, however long
}

// A text box that floats beside a paragraph, anchored after some of its text, is read after
// the paragraph, which it does not cut; one anchored at the paragraph's start is read first.
TEST(DocumentConstructs, AFloatingTextBoxDoesNotCutItsParagraph)
{
    // A run holding a VML shape with a text box inside. It is a run of its own, so it can be
    // placed between two halves of a word.
    const auto docxBox = [](const std::string& text) {
        return "<w:r><w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r><w:t>" + text +
            "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>";
    };
    // The anchor type decides how the frame is read: the cases below treat "char" and "paragraph"
    // as floating, while "as-char" makes the frame part of its line.
    const auto odtBox = [](const std::string& anchor, const std::string& text) {
        return "<draw:frame text:anchor-type=\"" + anchor + "\"><draw:text-box><text:p>" + text +
            "</text:p></draw:text-box></draw:frame>";
    };
    // "Lorem ipsu" and "m dolor." must come out as one word, with the box after the paragraph. The
    // inline frame does split its line: the space before it stays at the end of "Before " and the
    // one after it is dropped. With a box inside a box, the outer paragraph stays whole, but the
    // inner box stands where it is anchored and divides the outer box's text into "first" and
    // "second".
    ExpectTexts({
        {"a .docx box inside a word, and one before the text",
            Docx("<w:p><w:r><w:t>Lorem ipsu</w:t></w:r>" + docxBox("Box one") +
                "<w:r><w:t>m dolor.</w:t></w:r></w:p><w:p>" + docxBox("Box two") +
                "<w:r><w:t>Sit amet.</w:t></w:r></w:p>"),
            "Lorem ipsum dolor.\nBox one\nBox two\nSit amet."},
        {"an .odt frame inside a word, and one before the text",
            Odt("<text:p>Lorem ipsu" + odtBox("char", "Box one") + "m dolor.</text:p><text:p>" +
                odtBox("paragraph", "Box two") + "Sit amet.</text:p>"),
            "Lorem ipsum dolor.\nBox one\nBox two\nSit amet."},
        {"an .odt frame that is a character of its line stands where it is",
            Odt("<text:p>Before " + odtBox("as-char", "inline") + " after.</text:p>"),
            "Before \ninline\nafter."},
        {"a box in a box",
            Odt("<text:p>Outer " + odtBox("char", "first" + odtBox("char", "inner") + " second") +
                "text.</text:p>"),
            "Outer text.\nfirst\ninner\nsecond"},
    });
}

TEST(DocumentConstructs, CharactersWithAPlainFormTakeIt)
{
    // Full-width forms become the plain letters and digits. The two RTF cases look alike but
    // differ by font: Marlett is declared with the symbol character set, yet its letters stay
    // letters, whereas "p" in the Symbol font is the Greek pi. In "\f0  three" the first space
    // ends the control word and the second is text.
    ExpectTexts({
        {"full-width letters and digits (.docx)",
            Docx(P("\xEF\xBC\xA6\xEF\xBC\xA6\xEF\xBC\xAA \xEF\xBC\x93\xEF\xBC\x90")), "FFJ 30"},
        {"full-width letters (.odt)", Odt("<text:p>\xEF\xBD\x81\xEF\xBD\x82\xEF\xBD\x83</text:p>"), "abc"},
        {"ordinary letters in a symbol font without pictures (RTF)",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Marlett;}}\\f0 one \\f1 two\\f0  three\\par}",
            "one two three"},
        {"letters in the Symbol font are its Greek (RTF)",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 p\\f0 r\\par}", "\xCF\x80r"},
    });
    // A form that says something else than the character is told to the user.
    const LoadedText circled = LoadText(Docx(P("\xE2\x91\xA0 x\xE2\x81\xB4")));  // circled 1, superscript 4
    EXPECT_EQ(Shown(circled), "1 x4");
    EXPECT_EQ(circled.unmapped.standInCount, 2u);
    EXPECT_EQ(circled.unmapped.count, 0u);
}

// Tracked changes read as accepted: the inserted text stays, the deleted one is left out,
// whether it stands in the paragraph or (in .odt) apart from it.
TEST(DocumentConstructs, TrackedChangesReadAsAccepted)
{
    const std::string del = "<w:del w:id=\"1\" w:author=\"A\"><w:r><w:delText xml:space=\"preserve\">old "
                            "</w:delText></w:r></w:del>";
    const std::string ins =
        "<w:ins w:id=\"2\" w:author=\"A\"><w:r><w:t xml:space=\"preserve\">new </w:t></w:r></w:ins>";
    // The same run serves the place the text moved to and the place it left. The run looks
    // identical in both, so the element around it is the one thing that tells whether to show it.
    const std::string moved = "<w:r><w:t>Moved.</w:t></w:r>";
    // In OpenDocument the deleted text is kept in a block ahead of the body, and the body holds
    // just a mark with the region's id. Region c1 is a piece of a paragraph and c2 spans whole
    // paragraphs; neither may appear, at the block or at the mark.
    const std::string odtDeletion =
        "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion>"
        "<text:p>gone<text:s/>words</text:p></text:deletion></text:changed-region>"
        "<text:changed-region text:id=\"c2\"><text:deletion><text:p>One.</text:p>"
        "<text:p>Two.</text:p></text:deletion></text:changed-region></text:tracked-changes>";
    // Spaces around a deletion differ by format. In .odt the space on each side of the mark
    // collapses into one, as white space does there, giving "Some kept". RTF keeps every space it
    // writes, so removing the deleted group leaves two in "keep  this".
    ExpectTexts({
        {"a deletion and an insertion (.docx)",
            Docx("<w:p><w:r><w:t xml:space=\"preserve\">An </w:t></w:r>" + del + ins +
                "<w:r><w:t>word.</w:t></w:r></w:p>"),
            "An new word."},
        {"a move: the text where it went, not where it was (.docx)",
            Docx("<w:p><w:moveTo w:id=\"1\">" + moved + "</w:moveTo></w:p>" + P("Between.") +
                "<w:p><w:moveFrom w:id=\"2\">" + moved + "</w:moveFrom></w:p>"),
            "Moved.\nBetween."},
        {"a deleted field instruction stays out (.docx)",
            Docx("<w:p><w:del w:id=\"1\"><w:r><w:delInstrText>PAGE</w:delInstrText></w:r></w:del>" +
                std::string("<w:r><w:t>3</w:t></w:r></w:p>")),
            "3"},
        {"a deletion inside a paragraph (.odt)",
            Odt(odtDeletion + "<text:p>Some <text:change text:change-id=\"c1\"/> kept</text:p>"),
            "Some kept"},
        {"deleted paragraphs between others (.odt)",
            Odt(odtDeletion +
                "<text:p>Before</text:p><text:change text:change-id=\"c2\"/><text:p>After</text:p>"),
            "Before\nAfter"},
        {"a deletion (RTF)", "{\\rtf1 keep {\\deleted\\revauthdel1 gone} this\\par}", "keep  this"},
    });
}

// A document with two endnotes. The settings are the inside of the settings part; when empty, the
// part is not written and the notes appear in the default format.
std::string Endnotes(const std::string& settings)
{
    const std::string refs = "<w:p><w:r><w:t>A</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r>"
                             "<w:r><w:t xml:space=\"preserve\"> and B</w:t></w:r><w:r><w:endnoteReference "
                             "w:id=\"2\"/></w:r></w:p>";
    // Each note carries w:endnoteRef where its own number belongs, followed by a text with a
    // leading space it asks to keep. That space is what separates number and text in "i first".
    const std::string notes =
        "<w:endnote w:id=\"1\"><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> "
        "first</w:t></w:r></w:p></w:endnote>"
        "<w:endnote w:id=\"2\"><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> "
        "second</w:t></w:r></w:p></w:endnote>";
    std::vector<std::pair<std::string, std::string>> parts = {{"endnotes", notes}};
    if (!settings.empty())
        parts.emplace_back("settings", settings);
    return Docx(refs, parts);
}

// One OpenDocument note, with its mark and its body together at the place of reference. An empty
// citation leaves the mark to be worked out by counting.
std::string OdtNote(const std::string& noteClass, const std::string& citation, const std::string& text)
{
    return "<text:note text:note-class=\"" + noteClass + "\"><text:note-citation>" + citation +
        "</text:note-citation><text:note-body><text:p>" + text + "</text:p></text:note-body></text:note>";
}

TEST(DocumentConstructs, EndnotesAreNumberedInTheirOwnFormatAndSequence)
{
    // In .odt the start value is the count before the first note, so 0 makes the first endnote
    // number 1, shown as "i" in this format.
    const std::string endnoteConfig = "<text:notes-configuration text:note-class=\"endnote\" "
                                      "style:num-format=\"i\" text:start-value=\"0\"/>";
    // References show the mark directly, and the notes follow after a blank line in the order of
    // their references. Footnotes and endnotes count apart: x1, yi, z2. A stored "*" is kept as a
    // sign, but it still takes the first place in the footnote count, so the stale "21" becomes 2;
    // a stored "vii" is a number too and is replaced by the counted "i".
    ExpectTexts({
        {"endnotes in their default format (.docx)", Endnotes({}), "Ai and Bii\n\ni first\nii second"},
        {"endnotes in capital letters from 3 (.docx)",
            Endnotes("<w:endnotePr><w:numFmt w:val=\"upperLetter\"/><w:numStart w:val=\"3\"/></w:endnotePr>"),
            "AC and BD\n\nC first\nD second"},
        {"endnotes in their format, beside footnotes (.odt)",
            Odt("<text:p>x" + OdtNote("footnote", "", "foot") + " y" + OdtNote("endnote", "", "end") + " z" +
                    OdtNote("footnote", "", "foot two") + "</text:p>",
                endnoteConfig),
            "x1 yi z2\n\n1 foot\ni end\n2 foot two"},
        {"the citation the document stores, unless it is a stale number (.odt)",
            Odt("<text:p>x" + OdtNote("footnote", "*", "starred") + " y" +
                    OdtNote("endnote", "vii", "counted") + " z" + OdtNote("footnote", "21", "stale") +
                    "</text:p>",
                endnoteConfig),
            "x* yi z2\n\n* starred\ni counted\n2 stale"},  // the sign is the first footnote
    });
}

// A document with a numbering part and, when given, a styles part, which is the set most list
// tests need.
std::string Numbered(const std::string& body, const std::string& numbering, const std::string& styles = {})
{
    std::vector<std::pair<std::string, std::string>> parts = {{"numbering", numbering}};
    if (!styles.empty())
        parts.emplace_back("styles", styles);
    return Docx(body, parts);
}

// A paragraph style whose properties are raw XML for w:pPr. With empty properties, as for Child,
// everything has to come from the style named in basedOn.
std::string Style(const std::string& id, const std::string& properties, const std::string& basedOn = {})
{
    return "<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\">" +
        (basedOn.empty() ? "" : "<w:basedOn w:val=\"" + basedOn + "\"/>") + "<w:pPr>" + properties +
        "</w:pPr></w:style>";
}

std::string StyleRef(const std::string& id)
{
    return "<w:pStyle w:val=\"" + id + "\"/>";
}

// Checks that the count belongs to the list definition and not to the number a paragraph names.
// With numbers 1 and 3 both on definition 0, and 3 redefining the look of its level, four
// paragraphs read "1. a", "B) b", "C) c", "4. d": the look changes while the count goes on.
// Keeping a counter per number would give "A) b" and "2. d".
TEST(DocumentConstructs, DocxNumbersAreTheOnesWordShows)
{
    // A heading list of three levels, each linked to its heading style. The text of a level
    // repeats the numbers above it, so "%1.%2.%3" gives 1.1.1. Number 7 makes the definition with
    // id 5 reachable.
    const std::string headings = "<w:abstractNum w:abstractNumId=\"5\">" +
        Level(0, "decimal", "%1", "<w:pStyle w:val=\"Heading1\"/>") +
        Level(1, "decimal", "%1.%2", "<w:pStyle w:val=\"Heading2\"/>") +
        Level(2, "decimal", "%1.%2.%3", "<w:pStyle w:val=\"Heading3\"/>") + "</w:abstractNum>" + Num(7, 5);
    // Heading3 names its level but no list, so the list number 7 has to be found through Heading2,
    // while the level 2 it states itself must win over the inherited one.
    const std::string headingStyles = Style("Heading1", NumPr(7)) +
        Style("Heading2", NumPr(7, 1), "Heading1") +
        Style("Heading3", "<w:numPr><w:ilvl w:val=\"2\"/></w:numPr>", "Heading2");
    // A start override applies when its number is first used: a, b, then c through number 2 gives
    // 1, 2, 4, and d goes on with 5. Restarting at 1 through number 2 resets the shared count, so
    // a later paragraph of number 1 gets 2 and not 3. In the heading case "Again" counts on as 1.2
    // after 1.1.1. The list linked by a numbering style takes both levels and count from the other
    // definition: i, ii, iii across numbers 8 and 9.
    ExpectTexts({
        {"a list restarted at 4 by its number",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(1, 0)) + P("c", NumPr(2, 0)) + P("d", NumPr(2, 0)),
                kDecimalList + Num(1, 0) +
                    Num(2, 0, "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"4\"/></w:lvlOverride>")),
            "1. a\n2. b\n4. c\n5. d"},
        {"a level redefined by its number",
            Numbered(P("a", NumPr(3, 0)) + P("b", NumPr(3, 0)),
                kDecimalList +
                    Num(3, 0,
                        "<w:lvlOverride w:ilvl=\"0\">" + Level(0, "upperLetter", "%1)") +
                            "</w:lvlOverride>")),
            "A) a\nB) b"},
        {"numbering from the paragraph style, and a paragraph that turns it off",
            Numbered(P("a", StyleRef("ListNumber")) + P("b", StyleRef("ListNumber")) +
                    P("plain", StyleRef("ListNumber") + NumPr(0)) + P("c", StyleRef("Child")),
                kDecimalList + Num(1, 0), Style("ListNumber", NumPr(1)) + Style("Child", {}, "ListNumber")),
            "1. a\n2. b\nplain\n3. c"},
        {"numbered headings",
            Numbered(P("H1", StyleRef("Heading1")) + P("H2", StyleRef("Heading2")) +
                    P("H3", StyleRef("Heading3")) + P("Again", StyleRef("Heading2")) +
                    P("Next", StyleRef("Heading1")),
                headings, headingStyles),
            "1 H1\n1.1 H2\n1.1.1 H3\n1.2 Again\n2 Next"},
        {"a bullet in the Symbol font",
            Numbered(P("dot", NumPr(4, 0)),
                "<w:abstractNum w:abstractNumId=\"1\">" +
                    Level(0, "bullet", "\xEF\x82\xB7", "<w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr>") +
                    "</w:abstractNum>" + Num(4, 1)),
            "\xC2\xB7 dot"},
        {"Word's \"o\" bullet in Courier New, a small circle",
            Numbered(P("circle", NumPr(5, 0)),
                "<w:abstractNum w:abstractNumId=\"2\">" +
                    Level(0, "bullet", "o", "<w:rPr><w:rFonts w:ascii=\"Courier New\"/></w:rPr>") +
                    "</w:abstractNum>" + Num(5, 2)),
            "\xC2\xB7 circle"},
        {"ordinal numbers",
            Numbered(P("a", NumPr(6, 0)) + P("b", NumPr(6, 0)) + P("c", NumPr(6, 0)),
                "<w:abstractNum w:abstractNumId=\"3\">" + Level(0, "ordinal", "%1") + "</w:abstractNum>" +
                    Num(6, 3)),
            "1st a\n2nd b\n3rd c"},
        {"a level another number redefines counts on in the list",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(3, 0)) + P("c", NumPr(3, 0)) + P("d", NumPr(1, 0)),
                kDecimalList + Num(1, 0) +
                    Num(3, 0,
                        "<w:lvlOverride w:ilvl=\"0\">" + Level(0, "upperLetter", "%1)") +
                            "</w:lvlOverride>")),
            "1. a\nB) b\nC) c\n4. d"},
        {"a list that takes its levels from a numbering style",
            Numbered(P("a", NumPr(8, 0)) + P("b", NumPr(9, 0)) + P("c", NumPr(8, 0)),
                "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
                "<w:abstractNum w:abstractNumId=\"2\"><w:styleLink w:val=\"Outline\"/>" +
                    Level(0, "lowerRoman", "%1.") + "</w:abstractNum>" + Num(8, 1) + Num(9, 2)),
            "i. a\nii. b\niii. c"},
        {"two-digit numbers from 0",
            Numbered(P("a", NumPr(10, 0)) + P("b", NumPr(10, 0)),
                "<w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"0\"/>"
                "<w:numFmt w:val=\"decimalZero\"/><w:lvlText w:val=\"%1\"/></w:lvl></w:abstractNum>" +
                    Num(10, 3)),
            "00 a\n01 b"},
        {"a list restarted by another number goes on in the first",
            Numbered(
                P("a", NumPr(1, 0)) + P("b", NumPr(1, 0)) + P("again", NumPr(2, 0)) + P("on", NumPr(1, 0)),
                kDecimalList + Num(1, 0) +
                    Num(2, 0, "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/></w:lvlOverride>")),
            "1. a\n2. b\n1. again\n2. on"},
    });
}

// A named OpenDocument list style; the levels are passed as XML. It belongs among the styles given
// to Odt, and lists refer to it by name.
std::string ListStyle(const std::string& name, const std::string& levels)
{
    return "<text:list-style style:name=\"" + name + "\">" + levels + "</text:list-style>";
}

// A list item with one paragraph. Items that need attributes, or a list inside them, are written
// out in the tests.
std::string Item(const std::string& text)
{
    return "<text:list-item><text:p>" + text + "</text:p></text:list-item>";
}

// Checks which count a list goes on with. A plain new list of the same style starts again at A,
// one with continue-numbering follows the list just before it, and continue-list follows the list
// with that id, skipping those between: after "A. a", "A. other", "B. other" it gives "B. b". A
// style override changes an item's look and not its count, hence "1) one", "B. two", "3) three".
TEST(DocumentConstructs, OpenDocumentNumbersAreTheOnesTheWordProcessorShows)
{
    // One level of capital letters with a dot. Several cases below share it, so a letter in their
    // expected text shows that this style was applied.
    const std::string lettered = ListStyle("L1",
        "<text:list-level-style-number text:level=\"1\" style:num-format=\"A\" style:num-suffix=\".\"/>");
    // Level 2 displays two levels, which gives "1.1". Level 3 has an empty number format and so
    // shows no number.
    const std::string outline =
        "<text:outline-style style:name=\"Outline\">"
        "<text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
        "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" text:display-levels=\"2\"/>"
        "<text:outline-level-style text:level=\"3\" style:num-format=\"\"/>"
        "</text:outline-style>";
    // An opening tag left unfinished inside the quotes of its level. Callers add the level, the
    // closing quote, further attributes if needed, and the rest of the element.
    const std::string h = "<text:h text:outline-level=\"";
    // After the third-level heading "1.1.1 Deep" the next second-level one is 1.1, since passing
    // over level 2 does not use up its first number. A restart value of -1 means the first number
    // of the level, so "Again" is 1 and the one after it 2. An item nested under a list header
    // does begin the outer level: "deep" shows 1 and "next" shows 2. Lists with no style, an
    // unknown one or a picture get the plain bullet.
    ExpectTexts({
        {"outline numbering of headings",
            Odt(h + "1\">About</text:h><text:p>text</text:p>" + h + "2\">Sub</text:h>" + h +
                    "2\">Sub two</text:h>" + h + "3\">Unnumbered</text:h>" + h + "1\">Next</text:h>" + h +
                    "2\">Again</text:h>",
                outline),
            "1 About\ntext\n1.1 Sub\n1.2 Sub two\nUnnumbered\n2 Next\n2.1 Again"},
        {"a heading below a level the outline skipped does not begin that level",
            Odt(h + "1\">One</text:h>" + h + "3\">Deep</text:h>" + h + "2\">Sub</text:h>",
                "<text:outline-style style:name=\"Outline\">"
                "<text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
                "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" "
                "text:display-levels=\"2\"/>"
                "<text:outline-level-style text:level=\"3\" style:num-format=\"1\" "
                "text:display-levels=\"3\"/>"
                "</text:outline-style>"),
            "1 One\n1.1.1 Deep\n1.1 Sub"},
        {"a heading that starts its level again, at a number or at the level's first",
            Odt(h + "1\">One</text:h>" + h + "1\">Two</text:h>" + h +
                    "1\" text:restart-numbering=\"true\" text:start-value=\"5\">Five</text:h>" + h +
                    "1\" text:restart-numbering=\"true\" text:start-value=\"-1\">Again</text:h>" + h +
                    "1\">Next</text:h>",
                outline),
            "1 One\n2 Two\n5 Five\n1 Again\n2 Next"},
        {"a list that continues the one before",
            Odt("<text:list text:style-name=\"L1\">" + Item("a") + Item("b") +
                    "</text:list><text:p>between</text:p>"
                    "<text:list text:style-name=\"L1\" text:continue-numbering=\"true\">" +
                    Item("c") +
                    "</text:list>"
                    "<text:list text:style-name=\"L1\">" +
                    Item("again") + "</text:list>",
                lettered),
            "A. a\nB. b\nbetween\nC. c\nA. again"},
        {"a list that continues a list further back by its id",
            Odt("<text:list xml:id=\"first\" text:style-name=\"L1\">" + Item("a") +
                    "</text:list>"
                    "<text:list text:style-name=\"L1\">" +
                    Item("other") + Item("other") +
                    "</text:list>"
                    "<text:list text:continue-list=\"first\" text:style-name=\"L1\">" +
                    Item("b") + "</text:list>",
                lettered),
            "A. a\nA. other\nB. other\nB. b"},
        {"a bullet in the Symbol font",
            Odt("<text:list text:style-name=\"B\">" + Item("dot") + "</text:list>",
                ListStyle("B",
                    "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xEF\x82\xB7\">"
                    "<style:text-properties style:font-name=\"Symbol\"/></text:list-level-style-bullet>")),
            "\xC2\xB7 dot"},
        {"an .odt item under a list header begins the level above it",
            Odt("<text:list text:style-name=\"H\"><text:list-header><text:p>head</text:p><text:list>" +
                    Item("deep") + "</text:list></text:list-header>" + Item("next") + "</text:list>",
                ListStyle("H",
                    "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
                    "style:num-suffix=\".\"/>"
                    "<text:list-level-style-number text:level=\"2\" style:num-format=\"1\" "
                    "style:num-suffix=\".\"/>")),
            "head\n1. deep\n2. next"},
        {"an item that shows its number in another list style, counting in its own list",
            Odt("<text:list text:style-name=\"N\">" + Item("one") +
                    "<text:list-item text:style-override=\"L1\"><text:p>two</text:p></text:list-item>" +
                    Item("three") + "</text:list>",
                lettered +
                    ListStyle("N",
                        "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
                        "style:num-suffix=\")\"/>")),
            "1) one\nB. two\n3) three"},
        {"a list with a picture for its bullet",
            Odt("<text:list text:style-name=\"P\">" + Item("pictured") + "</text:list>",
                ListStyle(
                    "P", "<text:list-level-style-image text:level=\"1\" xlink:href=\"Pictures/dot.gif\"/>")),
            "\xC2\xB7 pictured"},
        {"a list that names no style, or one not defined, is bulleted",
            Odt("<text:list>" + Item("plain") + "</text:list><text:list text:style-name=\"Missing\">" +
                Item("missing") + "</text:list>"),
            "\xC2\xB7 plain\n\xC2\xB7 missing"},
        {"a list that names no style takes its paragraph style's, through the parent",
            Odt("<text:list><text:list-item><text:p text:style-name=\"Child\">from style</text:p>"
                "</text:list-item><text:list-item><text:h text:outline-level=\"2\">heading</text:h>"
                "</text:list-item></text:list>",
                lettered +
                    "<style:style style:name=\"Parent\" style:family=\"paragraph\" "
                    "style:list-style-name=\"L1\"/>"
                    "<style:style style:name=\"Child\" style:family=\"paragraph\" "
                    "style:parent-style-name=\"Parent\"/>"),
            "A. from style\nheading"},
    });
}

// A list may start at 0 (or below): it counts on from there, as word processors show it.
// The spaces at the ends of a text element are the XML's own layout unless it keeps them.
TEST(DocumentConstructs, SpacesAtTheEndsOfADocxTextCountOnlyWhenKept)
{
    // Puts the two text elements under test on either side of a run with "5", so a space that is
    // kept or dropped shows at once in the result.
    const auto runs = [](const std::string& first, const std::string& second) {
        return Docx("<w:p><w:r>" + first + "</w:r><w:r><w:t>5</w:t></w:r><w:r>" + second + "</w:r></w:p>");
    };
    // Trimming touches the two ends of a text element and nothing else: the double space inside "a
    // b" stays, while the line breaks and indent around it go. A space written as a character
    // reference is trimmed like any other, so "&#32;c" gives "c".
    ExpectTexts({
        {"a space before a field's result", runs("<w:t>Total: </w:t>", "<w:t> items</w:t>"), "Total:5items"},
        {"spaces kept",
            runs("<w:t xml:space=\"preserve\">Total: </w:t>", "<w:t xml:space=\"preserve\"> items</w:t>"),
            "Total: 5 items"},
        {"spaces inside a text stay", runs("<w:t>\n  a  b\n</w:t>", "<w:t>&#32;c</w:t>"), "a  b5c"},
    });
}

// A plain-text content control is one run of text: a line break typed into it shows as
// nothing; in a rich-text control it is a line break.
TEST(DocumentConstructs, LineBreaksInAPlainTextControlShowAsNothing)
{
    // The same content for both kinds of control: one break inside the control and one after it.
    // The second must stay a line break in either case, which shows that the rule ends with the
    // control.
    const auto control = [](const std::string& properties) {
        return Docx("<w:p><w:sdt><w:sdtPr>" + properties +
            "</w:sdtPr><w:sdtContent><w:r><w:t>new</w:t><w:br/><w:t>line</w:t></w:r></w:sdtContent></w:sdt>"
            "<w:r><w:br/><w:t>after</w:t></w:r></w:p>");
    };
    // The kind is told by the w:text property. Allowing several lines with w:multiLine does not
    // change the result: the break inside still shows as nothing and the words close up to
    // "newline".
    ExpectTexts({
        {"plain text", control("<w:text w:multiLine=\"1\"/>"), "newline\nafter"},
        {"rich text", control("<w:id w:val=\"1\"/>"), "new\nline\nafter"},
    });
}

// A Word document whose content controls are bound to `data`, a custom XML part known as
// `store`; its core properties are `core` when given.
std::string BoundDocx(
    const std::string& body, const std::string& data, const std::string& store, const std::string& core = {})
{
    const std::string relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The data is reached by a chain of links: the document's relationships lead to item1.xml,
    // that part's own relationships lead to itemProps1.xml, and there stands the id of the store
    // that a control names. Targets are relative to the folder of the part they start from, hence
    // "../customXml/item1.xml" from the word folder. Break one link and no control can find its
    // data.
    ZipEntries entries = {{"[Content_Types].xml", "<Types/>"},
        {"word/_rels/document.xml.rels",
            "<Relationships><Relationship Id=\"r1\" Type=\"" + relationship +
                "customXml\" Target=\"../customXml/item1.xml\"/></Relationships>"},
        {"customXml/item1.xml", data},
        {"customXml/_rels/item1.xml.rels",
            "<Relationships><Relationship Id=\"r1\" Type=\"" + relationship +
                "customXmlProps\" Target=\"itemProps1.xml\"/></Relationships>"},
        {"customXml/itemProps1.xml",
            "<ds:datastoreItem ds:itemID=\"" + store +
                "\" xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\"/>"},
        {"word/document.xml", "<w:document " + kW + "><w:body>" + body + "</w:body></w:document>"}};
    // The core properties are reached from the package itself and not from the document, so they
    // need a _rels/.rels part, which is written just for this case. Their relationship type lies
    // under the package address and not under the prefix used above, so it is spelled out in full.
    if (!core.empty()) {
        entries.emplace_back("_rels/.rels",
            "<Relationships><Relationship Id=\"r1\" Type=\"" + relationship +
                "officeDocument\" Target=\"word/document.xml\"/><Relationship Id=\"r2\" "
                "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                "core-properties\" "
                "Target=\"docProps/core.xml\"/></Relationships>");
        entries.emplace_back("docProps/core.xml", core);
    }
    return ZipBytes(entries);
}

// A paragraph with a content control of `kind` bound to `path`, storing `stored`.
std::string BoundControl(const std::string& path, const std::string& stored, const std::string& store,
    const std::string& prefixes = {}, const std::string& kind = "<w:text/>")
{
    // Path, prefixes and store all go into attributes in double quotes, so prefix mappings must
    // use single quotes inside. The default kind is a plain-text control, and an empty one leaves
    // a rich-text control. The fixed "Name: " before the control shows that just the control's own
    // text is replaced.
    return "<w:p><w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r><w:sdt><w:sdtPr>"
           "<w:dataBinding w:prefixMappings=\"" +
        prefixes + "\" w:xpath=\"" + path + "\" w:storeItemID=\"" + store + "\"/>" + kind +
        "</w:sdtPr><w:sdtContent><w:r><w:t>" + stored + "</w:t></w:r></w:sdtContent></w:sdt></w:p>";
}

// Word shows a plain-text control bound to data with the data's value, whatever text the
// control stored; where the data has no such value it shows the stored text.
TEST(DocumentConstructs, BoundControlsShowTheirData)
{
    const std::string store = "{5448916C-134B-45E6-B8FE-88CC1FFC17C3}";
    // The second name has an element in its middle, so its text must be gathered across children
    // to give one whole name. The note holds a line break, and the last element is empty.
    const std::string data = "<people><person><name>Ann Lee</name></person><person><name>Bo <b>Ek</b> "
                             "Jr</name><note>a\nb</note><empty/></person></people>";
    const std::string ns = "<x:people xmlns:x=\"urn:people\"><x:name>Cy Dee</x:name></x:people>";
    const std::string core =
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Real Title</dc:title>"
        "</cp:coreProperties>";
    // The same id as the store above in small letters, to check that ids are matched without
    // regard to case.
    const std::string lower = "{5448916c-134b-45e6-b8fe-88cc1ffc17c3}";
    // The stored text tells what to expect: "stale" must be replaced by the data and "kept" must
    // stay. Positions in a path count from 1, and a step without one takes the first match. A line
    // break in the data shows as a break in a control of several lines. The title case names a
    // different store id, and its value comes from the core properties. An empty element leaves
    // the placeholder in place.
    ExpectTexts({
        {"the first element of its path",
            BoundDocx(BoundControl("/people/person/name", "stale", store), data, store), "Name: Ann Lee"},
        {"elements by position, their text whole",
            BoundDocx(BoundControl("/people[1]/person[2]/name[1]", "stale", store), data, store),
            "Name: Bo Ek Jr"},
        {"a store named in other letters",
            BoundDocx(BoundControl("/people/person/name", "stale", lower), data, store), "Name: Ann Lee"},
        {"prefixes bound to the data's namespace",
            BoundDocx(BoundControl("/ns0:people[1]/ns0:name[1]", "stale", store, "xmlns:ns0='urn:people'"),
                ns, store),
            "Name: Cy Dee"},
        {"a line of its own in a control of several lines",
            BoundDocx(
                BoundControl("/people/person[2]/note", "stale", store, {}, "<w:text w:multiLine=\"1\"/>"),
                data, store),
            "Name: a\nb"},
        {"the document's title from its core properties",
            BoundDocx(
                BoundControl("/ns1:coreProperties[1]/ns0:title[1]", "[Title]",
                    "{6C3C8BC8-F283-45AE-878A-BAB7291924A1}",
                    "xmlns:ns0='http://purl.org/dc/elements/1.1/' "
                    "xmlns:ns1='http://schemas.openxmlformats.org/package/2006/metadata/core-properties'"),
                data, store, core),
            "Name: Real Title"},
        {"no element at that path",
            BoundDocx(BoundControl("/people/person[3]/name", "kept", store), data, store), "Name: kept"},
        {"an empty element: the placeholder",
            BoundDocx(BoundControl("/people/person[2]/empty", "[Type]", store), data, store), "Name: [Type]"},
        {"an unbound prefix", BoundDocx(BoundControl("/x:people/x:name", "kept", store), ns, store),
            "Name: kept"},
        {"a path beyond names and positions", BoundDocx(BoundControl("//name", "kept", store), data, store),
            "Name: kept"},
        {"a store the document lacks",
            BoundDocx(BoundControl("/people/person/name", "kept", "{00000000-0000-0000-0000-000000000000}"),
                data, store),
            "Name: kept"},
        {"a rich-text control",
            BoundDocx(BoundControl("/people/person/name", "kept", store, {}, ""), data, store), "Name: kept"},
    });
}

// Thousands of controls bound deep into a long part of data are looked up within a budget
// of their own: past it, a control shows the text it stored.
TEST(DocumentConstructs, BoundControlsStayWithinTheirBudget)
{
    // Each of the 20,000 controls asks for the 20,000th element. Counting from the first one every
    // time would take 4 x 10^8 steps, which is the work the budget has to cut short.
    const int count = 20'000;
    const std::string store = "{0D5E0AA1-0000-4000-8000-000000000001}";
    std::string data = "<r>";
    // The loop starts at 1 and so writes 19,999 empty elements; the one with text added after it
    // is number 20,000, the position the path asks for.
    for (int i = 1; i < count; ++i)
        data += "<i/>";
    data += "<i>last</i></r>";
    std::string body;
    const std::string path = "/r/i[" + std::to_string(count) + "]";
    for (int i = 0; i < count; ++i)
        body += BoundControl(path, "kept", store);
    const std::string document = BoundDocx(body, data, store);
    QElapsedTimer timer;
    timer.start();
    const LoadedText read = LoadText(document, InputFormat::Auto, {}, ChapterMode::None);
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    const std::string shown = Shown(read);
    // The first control must still get its value and the last must not, so the test fails both
    // when lookups are refused from the start and when there is no limit. The lengths match the
    // strings compared: 16 characters at the front and 10 at the back.
    EXPECT_EQ(shown.substr(0, 16), "Name: last\nName:");
    EXPECT_EQ(shown.substr(shown.size() - 10), "Name: kept");
}

// Of alternate contents, the first choice whose extensions are known is read, else the
// fallback; never both.
TEST(DocumentConstructs, OneOfAlternateContentsIsRead)
{
    // The paragraph declares the mc prefix itself because kW does not. The choice comes first and
    // the fallback second, so a reader that takes both would show two words after "Heart:".
    const auto alternatives = [](const std::string& extensions, const std::string& choice) {
        return Docx("<w:p xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:r>"
                    "<w:t>Heart:</w:t><mc:AlternateContent><mc:Choice Requires=\"" +
            extensions + "\">" + choice +
            "</mc:Choice><mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>");
    };
    // The required extensions are a list separated by spaces, and every one of them has to be
    // known. "wps" alone selects the choice, but "wps w16se" falls back because of the second
    // name.
    ExpectTexts({
        {"an unknown extension", alternatives("w16se", "<w:t>choice</w:t>"), "Heart:fallback"},
        {"a drawing shape", alternatives("wps", "<w:t>choice</w:t>"), "Heart:choice"},
        {"one extension of two unknown", alternatives("wps w16se", "<w:t>choice</w:t>"), "Heart:fallback"},
    });
}

// The guide stands before the base in the file and holds ordinary runs of text, so it has to be
// skipped by its element. Reading every run would give both the guide and the word.
TEST(DocumentConstructs, ARubysBaseIsTheTextNotItsGuide)
{
    ExpectTexts({
        {"a ruby (.docx)",
            Docx("<w:p><w:r><w:t xml:space=\"preserve\">in </w:t></w:r><w:r><w:ruby><w:rubyPr><w:hps "
                 "w:val=\"11\"/></w:rubyPr>"
                 "<w:rt><w:r><w:t>to-kyo</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>Tokyo</w:t></w:r></"
                 "w:rubyBase>"
                 "</w:ruby></w:r></w:p>"),
            "in Tokyo"},
    });
}

// Whatever glyph a document names for its bullets (a dash, a check box, a picture of a
// symbol font, a space), a bulleted list shows the word processor's own bullet of its level.
TEST(DocumentConstructs, BulletsAreTheLevelsOwn)
{
    const std::string symbol = "<w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr>";
    const std::string wingdings = "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr>";
    // Four levels with four different marks, two of them private-use characters that mean
    // something in their symbol font alone. If a glyph were carried over, the lines would all
    // differ.
    const std::string bullets = "<w:abstractNum w:abstractNumId=\"1\">" + Level(0, "bullet", "-") +
        Level(1, "bullet", "\xEF\x80\xAD", symbol) + Level(2, "bullet", "\xEF\x83\xBC", wingdings) +
        Level(3, "bullet", " ") + "</w:abstractNum>" + Num(1, 1);
    const std::string odtBullets = ListStyle("B",
        "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xE2\x9E\xA2\"/>"
        "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"\xE2\x80\x93\"/>"
        "<text:list-level-style-bullet text:level=\"3\" text:bullet-char=\"\xE2\x96\xA0\"/>");
    // The bullet follows the level's depth: the first two levels show a middle dot, the third a
    // small square and the fourth the dot again. The check mark of the third .docx level and the
    // square of the third .odt level give the same result, which shows that the glyph plays no
    // part.
    ExpectTexts({
        {"a dash, a minus, a check and a space by level (.docx)",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(1, 1)) + P("c", NumPr(1, 2)) + P("d", NumPr(1, 3)),
                bullets),
            "\xC2\xB7 a\n\xC2\xB7 b\n\xE2\x97\xBE c\n\xC2\xB7 d"},
        {"an arrow, a dash and a square by level (.odt)",
            Odt("<text:list text:style-name=\"B\">" + Item("a") + "<text:list-item><text:list>" + Item("b") +
                    "<text:list-item><text:list>" + Item("c") +
                    "</text:list></text:list-item></text:list></text:list-item></text:list>",
                odtBullets),
            "\xC2\xB7 a\n\xC2\xB7 b\n\xE2\x97\xBE c"},
    });
}

// An item two levels down, straight after its grandparent, begins the level between at its
// start: the next item there counts on from it.
TEST(DocumentConstructs, ASkippedLevelBeginsAtItsStart)
{
    // Each level has its own number format, so the result tells which level a part came from. The
    // item two levels down reads "1.a.I", for which the level between is begun at a; the next item
    // on that level is therefore "1.b". OpenDocument outlines differ: there the skipped level
    // still gives its first number afterwards.
    const std::string levels = "<w:abstractNum w:abstractNumId=\"0\">" + Level(0, "decimal", "%1") +
        Level(1, "lowerLetter", "%1.%2") + Level(2, "upperRoman", "%1.%2.%3") + "</w:abstractNum>" +
        Num(1, 0);
    ExpectTexts({
        {"a skipped level (.docx)",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(1, 2)) + P("c", NumPr(1, 1)), levels),
            "1 a\n1.a.I b\n1.b c"},
    });
}

TEST(DocumentConstructs, ListsStartingAtZeroCountFromZero)
{
    // Written by hand because Level fixes the start at 1.
    const std::string fromZero =
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"0\"/>"
        "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>";
    // The RTF form of the same list. In the level text the first byte is the length, 2, the second
    // is the placeholder for the level's number and then comes the dot; the level-numbers group
    // gives the placeholder's position, 1. The override table links \ls1, which the paragraph
    // uses, to the list with id 7.
    const std::string rtfList =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat0"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}";
    // Zero and negative starts are real values and must not be mistaken for a missing one: a start
    // of -1 gives -1, 0, 1. A .docx level that names no start also counts from 0, and in the
    // ordinal format 0 is shown bare, "0", before "1st". An item restarted at 1 in a list from 5
    // gives 5, 1, 2: the count goes on from the restart and not from the list's start.
    ExpectTexts({
        {"a .docx list from 0",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(1, 0)) + P("c", NumPr(1, 0)), fromZero + Num(1, 0)),
            "0. a\n1. b\n2. c"},
        {"a .docx list from -1",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(1, 0)) + P("c", NumPr(1, 0)),
                "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"-1\"/>"
                "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>" +
                    Num(1, 0)),
            "-1. a\n0. b\n1. c"},
        {"a .docx level that names no start counts from 0",
            Numbered(P("a", NumPr(1, 0)) + P("b", NumPr(1, 0)),
                "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"ordinal\"/>"
                "<w:lvlText w:val=\"%1\"/></w:lvl></w:abstractNum>" +
                    Num(1, 0)),
            "0 a\n1st b"},
        {"an RTF list from 0", "{\\rtf1\\ansi" + rtfList + "\\pard\\ls1 a\\par b\\par c\\par}",
            "0. a\n1. b\n2. c"},
        {"an .odt list from 0",
            Odt("<text:list text:style-name=\"Z\">" + Item("a") + Item("b") + Item("c") + "</text:list>",
                ListStyle("Z",
                    "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
                    "style:num-suffix=\".\" text:start-value=\"0\"/>")),
            "0. a\n1. b\n2. c"},
        {"an .odt item restarted at 1 in a list from 5",
            Odt("<text:list text:style-name=\"F\">" + Item("a") +
                    "<text:list-item text:start-value=\"1\"><text:p>b</text:p>"
                    "</text:list-item>" +
                    Item("c") + "</text:list>",
                ListStyle("F",
                    "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
                    "style:num-suffix=\".\" text:start-value=\"5\"/>")),
            "5. a\n1. b\n2. c"},
        {"an HTML list from 0",
            "<html><body><ol start=\"0\"><li>a</li><li>b</li><li>c</li></ol></body></html>",
            "0. a\n1. b\n2. c"},
    });
}

// Office Math as Word stores it: runs of text (m:r/m:t) in structures.
std::string R(const std::string& text)
{
    // A run without a style, whose letters are variables. Letters side by side are therefore a
    // product, and "4ac" is read as 4 times a times c.
    return "<m:r><m:t>" + text + "</m:t></m:r>";
}
// A run marked as plain, the way function names are set. It keeps "f" or "sin" together as a name,
// so that what follows is its argument and not a factor.
std::string Upright(const std::string& text)
{
    return "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>" + text + "</m:t></m:r>";
}
// Wraps content in one Office Math element; the tag is given without its prefix. The structures
// below are nested calls of this.
std::string M(const std::string& tag, const std::string& inner)
{
    return "<m:" + tag + ">" + inner + "</m:" + tag + ">";
}
std::string Sup(const std::string& base, const std::string& sup)
{
    return M("sSup", M("e", base) + M("sup", sup));
}
// A sum, integral or similar operator with its limits and body. With no character given, the
// properties are left out and the operator is Office Math's default, the integral.
std::string Nary(const std::string& chr, const std::string& sub, const std::string& sup, const std::string& e)
{
    return M("nary",
        (chr.empty() ? "" : M("naryPr", "<m:chr m:val=\"" + chr + "\"/>")) + M("sub", sub) + M("sup", sup) +
            M("e", e));
}
// An equation inside a sentence. The text on both sides keeps its spaces, since they are what
// separates the equation from the words.
std::string Inline(const std::string& before, const std::string& math, const std::string& after)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + before + "</w:t></w:r>" + M("oMath", math) +
        "<w:r><w:t xml:space=\"preserve\">" + after + "</w:t></w:r></w:p>";
}
// An equation in a display paragraph of its own, which reads as a separate line.
std::string Display(const std::string& math)
{
    return "<w:p>" + M("oMathPara", M("oMath", math)) + "</w:p>";
}

TEST(DocumentConstructs, EquationsAreOneLineInTheCalculatorsNotation)
{
    // The degree is present but empty and marked as hidden, which makes this a square root. The
    // literal is split after the minus sign because a hex escape takes in every hex digit that
    // follows, and the "4" of "4ac" would otherwise become part of it. The same goes for the
    // splits in the expected strings.
    const std::string root = M("rad",
        M("radPr", "<m:degHide m:val=\"1\"/>") + M("deg", "") +
            M("e",
                Sup(R("b"), R("2")) +
                    R("\xE2\x88\x92"
                      "4ac")));
    const std::string fraction = M("f", M("num", R("a+b")) + M("den", R("c")));
    // The matrix stands in a pair of delimiters with no properties of its own. The result has one
    // pair of square brackets and no parentheses around them, so the delimiters must be absorbed.
    const std::string matrix = M("d",
        M("e", M("m", M("mr", M("e", R("1")) + M("e", R("2"))) + M("mr", M("e", R("3")) + M("e", R("4"))))));
    // Integrals and sums are rebuilt as calls: body, variable, lower limit, upper limit. The
    // variable is taken from the "dx" at the end of the body, and the sum's index and start from
    // splitting "k=1", giving (k squared, k, 1, n). A power of 2 has its own character, while a
    // longer exponent gets parentheses. Empty scripts vanish, but a script on an empty base keeps
    // its "^".
    ExpectTexts({
        {"a root, a square and implicit products", Docx(Display(root)),
            "\xE2\x88\x9A(b\xC2\xB2-4\xC2\xB7"
            "a\xC2\xB7"
            "c)"},
        {"a fraction in a sentence", Docx(Inline("so ", fraction, " is it")), "so (a+b)/(c) is it"},
        {"a power and a subscript",
            Docx(Display(Sup(R("x"), R("n+1")) + R("+") + M("sSub", M("e", R("x")) + M("sub", R("1"))))),
            "x^(n+1)+x_1"},
        {"an integral with its limits and variable",
            Docx(Display(Nary("", R("a"), R("b"), Upright("f") + M("d", M("e", R("x"))) + R("dx")))),
            "\xE2\x88\xAB(f(x),x,a,b)"},
        {"a sum with its index", Docx(Display(Nary("\xE2\x88\x91", R("k=1"), R("n"), Sup(R("k"), R("2"))))),
            "\xCE\xA3(k\xC2\xB2,k,1,n)"},
        {"a matrix", Docx(Display(matrix)), "[1,2;3,4]"},
        {"a function and Greek letters",
            Docx(Display(
                M("func", M("fName", Upright("sin")) + M("e", R("\xCE\xB8"))) + R("\xE2\x89\xA4\xCF\x80"))),
            "sin(\xCE\xB8)\xE2\x89\xA4\xCF\x80"},
        {"a display equation between paragraphs", Docx(P("Before:") + Display(R("x=2")) + P("after.")),
            "Before:\nx=2\nafter."},
        {"scripts left empty show nothing",
            Docx(Display(M("sSubSup", M("e", "") + M("sub", "") + M("sup", R("x"))) + R("+") +
                M("sSub", M("e", R("y")) + M("sub", "")))),
            "^x+y"},
        {"linear input never built up keeps its control words", Docx(Display(R("\\int_{0}^{1}xy"))),
            "\\int_{0}^{1}x\xC2\xB7y"},
    });
}

// Word's equations in RTF: Office Math's elements as groups ({\msSup ...}), a property's value
// as its text ({\mchr \u8721?}), and a picture of the equation for other readers.
std::string RtfMath(const std::string& before, const std::string& math, const std::string& after = {})
{
    // Puts an equation between two texts in a minimal RTF document. The closing \par ends the
    // paragraph, so callers don't add one.
    return "{\\rtf1\\ansi " + before + "{\\mmath" + math + "}" + after + "\\par}";
}
// A math run. The space after \mr ends the control word and is not part of the text, so run
// properties such as \msty0 can be put at the front of the text.
std::string RtfR(const std::string& text)
{
    return "{\\mr " + text + "}";
}
// One math element as a group, named without its \m. As in RtfR, the space ends the control word.
std::string RtfM(const std::string& tag, const std::string& inner)
{
    return "{\\m" + tag + " " + inner + "}";
}
// A display equation together with the picture written for readers that don't know math. The
// picture's hex digits must never show up in the text, so every test built on this also checks
// that the picture is skipped.
std::string RtfDisplay(const std::string& math)
{
    return "{\\*\\moMathPara{\\*\\moMath " + math + "}}{\\mmathPict{\\*\\shppict{\\pict\\pngblip 89504e47}}}";
}

TEST(DocumentConstructs, RtfEquationsAreOneLineInTheCalculatorsNotation)
{
    const std::string root = RtfM("rad",
        "{\\mradPr{\\mdegHide on}}{\\mdeg}" +
            RtfM("e", RtfM("sSup", RtfM("e", RtfR("b")) + RtfM("sup", RtfR("2"))) + RtfR("\\u8722-4ac")));
    // The brackets are named as delimiters here, and the matrix notation has brackets of its own;
    // the expected result shows a single pair.
    const std::string matrix = RtfM("d",
        "{\\mdPr{\\mbegChr [}{\\mendChr ]}}" +
            RtfM("e",
                RtfM("m",
                    RtfM("mr", RtfM("e", RtfR("1")) + RtfM("e", RtfR("2"))) +
                        RtfM("mr", RtfM("e", RtfR("3")) + RtfM("e", RtfR("4"))))));
    // The expected texts match the .docx ones wherever the equations do, so both formats are held
    // to one notation. RTF adds its own cases: italics as a group around the run, upright text
    // marked by \msty0 or \mnor, two equations in one display giving a line each, the picture
    // standing after the equation's group, and hidden text, which hides an equation inside it too.
    ExpectTexts({
        {"a root, a square and implicit products", RtfMath("", RtfDisplay(root)),
            "\xE2\x88\x9A(b\xC2\xB2-4\xC2\xB7"
            "a\xC2\xB7"
            "c)"},
        {"a fraction in a sentence",
            RtfMath("so ",
                "{\\*\\moMath " + RtfM("f", RtfM("num", RtfR("a+b")) + RtfM("den", RtfR("c"))) + "}",
                " is it"),
            "so (a+b)/(c) is it"},
        {"a power and a subscript, the runs in italics",
            RtfMath("",
                RtfDisplay(RtfM("sSup", RtfM("e", "{\\i" + RtfR("x") + "}") + RtfM("sup", RtfR("n+1"))) +
                    RtfR("+") + RtfM("sSub", RtfM("e", RtfR("\\msty2 x")) + RtfM("sub", RtfR("1"))))),
            "x^(n+1)+x_1"},
        {"an integral with its limits and variable",
            RtfMath("",
                RtfDisplay(RtfM("nary",
                    RtfM("sub", RtfR("a")) + RtfM("sup", RtfR("b")) +
                        RtfM("e", RtfR("\\msty0 f") + RtfM("d", RtfM("e", RtfR("x"))) + RtfR("dx"))))),
            "\xE2\x88\xAB(f(x),x,a,b)"},
        {"a sum with its index",
            RtfMath("",
                RtfDisplay(RtfM("nary",
                    "{\\mnaryPr{\\mchr \\u8721?}}" + RtfM("sub", RtfR("k=1")) + RtfM("sup", RtfR("n")) +
                        RtfM("e", RtfM("sSup", RtfM("e", RtfR("k")) + RtfM("sup", RtfR("2"))))))),
            "\xCE\xA3(k\xC2\xB2,k,1,n)"},
        {"a matrix", RtfMath("", RtfDisplay(matrix)), "[1,2;3,4]"},
        {"a function, upright, and Greek letters",
            RtfMath("",
                RtfDisplay(RtfM("func", RtfM("fName", RtfR("\\mnor sin")) + RtfM("e", RtfR("\\u952?"))) +
                    RtfR("\\u8804?\\u960?"))),
            "sin(\xCE\xB8)\xE2\x89\xA4\xCF\x80"},
        {"a display equation between paragraphs, its picture left out",
            "{\\rtf1\\ansi Before:\\par {\\mmath" + RtfDisplay(RtfR("x=2")) + "}\\par after.\\par}",
            "Before:\nx=2\nafter."},
        {"two equations in one display, a line each",
            RtfMath("", "{\\*\\moMathPara{\\*\\moMath" + RtfR("a=1") + "}{\\*\\moMath" + RtfR("b=2") + "}}"),
            "a=1\nb=2"},
        {"the picture written after the equation's group",
            RtfMath("x ", "{\\*\\moMath" + RtfR("y") + "}",
                "{\\mmathPict{\\*\\shppict{\\pict\\pngblip 89504e47}}} z"),
            "x y z"},
        {"a hidden equation", "{\\rtf1\\ansi shown{\\v {\\mmath{\\*\\moMath{\\mr x}}}}\\par}", "shown"},
    });
}

// An OpenDocument text whose formula object keeps only its StarMath source, the MathML empty.
std::string OdtStarMath(const std::string& before, const std::string& source, const std::string& after)
{
    const std::string ns = kOdfNamespaces +
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    return ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
            "<office:document-content" + ns + "><office:body><office:text><text:p>" + before +
                "<draw:frame><draw:object xlink:href=\"./Object 1\"/></draw:frame>" + after +
                "</text:p></office:text></office:body></office:document-content>"},
        {"Object 1/content.xml",
            "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics><mrow/>"
            "<annotation encoding=\"StarMath 5.0\">" +
                source + "</annotation></semantics></math>"}});
}

TEST(DocumentConstructs, FormulasWithOnlyTheirStarMathSourceAreRead)
{
    // The source is written as it stands in the XML, hence &lt; for the comparison. A minus
    // between two terms comes out as "-", but after "cdot" it is a sign and gives the calculator's
    // separate negation character. Braces that don't pair up are ignored, so "}} x {{" still gives
    // "x".
    const struct {
        const char* source;
        const char* expected;
        // clang-format off
    } formulas[] = {
        {"sqrt{b^2 - 4 a c}", "\xE2\x88\x9A(b\xC2\xB2-4\xC2\xB7" "a\xC2\xB7" "c)"},
        {"{a+b} over c", "(a+b)/(c)"},
        {"x^{n+1} + x_1", "x^(n+1)+x_1"},
        {"int from a to b f(x) dx", "\xE2\x88\xAB(f(x),x,a,b)"},
        {"sum from{k=1} to n k^2", "\xCE\xA3(k\xC2\xB2,k,1,n)"},
        {"left[ matrix{1 # 2 ## 3 # 4} right]", "[1,2;3,4]"},
        {"sin(%theta) &lt;= %pi", "sin(\xCE\xB8)\xE2\x89\xA4\xCF\x80"},
        {"nroot{3}{x} cdot -y", "root(x,3)\xC2\xB7\xE2\x88\x92y"},
        {"}} x {{", "x"},
    };
    // clang-format on
    std::vector<std::string> expected;  // each in a sentence, where the formula stands
    // All expected strings are built before the cases take pointers to them. Adding to the vector
    // later could move its strings and leave earlier pointers dangling, so the two loops must not
    // be merged, and the vector must stay unchanged until ExpectTexts returns.
    for (const auto& f : formulas)
        expected.push_back(std::string("so ") + f.expected + " it");
    std::vector<Case> cases;
    for (std::size_t i = 0; i < expected.size(); ++i)
        cases.push_back(
            {formulas[i].source, OdtStarMath("so ", formulas[i].source, " it"), expected[i].c_str()});
    ExpectTexts(cases);
}

TEST(DocumentConstructs, AStarMathFormulaNestedBeyondReasonIsReadInTime)
{
    std::string deep;
    // 20,000 roots opened and never closed. Descending one call per root without a limit could use
    // up the stack, and repeated rescanning would take too long, so this tries both depth and
    // time.
    for (int i = 0; i < 20000; ++i)
        deep += "sqrt{";
    deep += "x";
    QElapsedTimer timer;
    timer.start();
    const LoadedText read = LoadText(OdtStarMath("", deep, ""));
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    // Just the innermost "x" is looked for, because the shape in which such a formula comes out is
    // left open; what matters is that its content is not lost.
    EXPECT_NE(Shown(read).find('x'), std::string::npos);
}

// The same equations as Office Math (.docx) and as MathML formula objects (.odt).
TEST(DocumentConstructs, PandocsEquationsAreOneLineEach)
{
    // Both files must give exactly the same text, which ties the Office Math and MathML paths to
    // one notation. The fatal checks inside the loop end the whole test, so a .docx file that
    // can't be opened or read leaves the .odt one untried.
    for (const char* name : {"pandoc-equations.docx", "pandoc-equations.odt"}) {
        // The fixture directory is a macro that must expand to a string literal, since it is
        // joined with the next literal at compile time inside QStringLiteral.
        QFile file(QStringLiteral(FORMATS_FIXTURES "/documents/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const LoadedText read = LoadText(file.readAll().toStdString());
        ASSERT_FALSE(read.error.Failed()) << name << ": " << read.error.Message().toStdString();
        // The minus in front of b is the negation character and the one between the terms is a
        // plain "-", as in the StarMath cases. The display equation takes a line of its own, and
        // the matrix and the Greek letters after it run on without a space.
        EXPECT_EQ(Shown(read),
            "The roots are x=(\u2212"
            "b\u00B1\u221A(b\u00B2-4\u00B7"
            "a\u00B7"
            "c))/(2\u00B7"
            "a) in general.\n"
            "\u222B(f(x),x,a,b)+\u03A3(k\u00B2,k,1,n)\n"
            "[1,2;3,4]\u03B1\u2264\u03C0")
            << name;
    }
}

}  // namespace
