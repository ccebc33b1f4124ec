// SPDX-License-Identifier: GPL-3.0-or-later
// XHTML pages read with the XML parser give the text the HTML parser gives of them; a page
// the XML parser cannot read is read by the HTML parser, with no error it would not give.
#include "formats/documents/common/document_model.h"
#include "formats/documents/web/html_reader.h"
#include "formats/documents/web/xhtml_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace gdx::fmt;

namespace {

constexpr std::size_t kBudget = std::size_t {64} << 20;
constexpr auto kTime = std::chrono::seconds {10};

// `body` inside an XHTML page with the namespaces an EPUB page declares.
std::string Page(const std::string& body, const std::string& prologue = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prologue +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
        "xml:lang=\"en\">\n<head><title>Page</title></head>\n<body>\n" +
        body + "\n</body>\n</html>\n";
}

struct Read {
    LoadedText text;
    QString title;       // the page's own, from its head
    QStringList images;  // the references the page gave for its images, in order
};

// The page read as `syntax` says, each image it refers to a picture named after its
// reference (but for the one named "none.png", which has none).
Read ReadPage(const std::string& page, PageSyntax syntax)
{
    Read read;
    DocumentModel model;
    Failure error;
    const PageImages images = [&](const QString& src) {
        read.images << src;
        return src == u"none.png" ? QString() : src.section(u'.', 0, 0);
    };
    const bool added = AddHtml(page, model, error, {}, images, syntax);
    read.title = model.title;
    if (!added) {
        read.text.error = error;
        return read;
    }
    gdx::fmt::detail::DocumentText out(read.text.unmapped);
    WriteBlocks(model, out, ChapterMode::Auto);
    out.FinishInto(read.text, ChapterMode::Auto);
    return read;
}

XhtmlPage::Parse ParseXml(const std::string& page)
{
    return XhtmlPage(kBudget, kTime).Read(page);
}

std::string Nested(int depth, const std::string& inside)
{
    std::string page;
    for (int i = 0; i < depth; ++i)
        page += "<div>";
    page += inside;
    for (int i = 0; i < depth; ++i)
        page += "</div>";
    return page;
}

constexpr const char* kSvg =
    "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

TEST(XhtmlPage, GivesTheTextTheHtmlParserGives)
{
    const std::string svgOpen = std::string("<svg ") + kSvg + ">";
    const struct {
        const char* name;
        std::string page;
        bool xml;  // whether the XML parser reads it (else the HTML parser does)
        const char* codes;
    } cases[] = {
        {"entities", Page("<p>caf&#233; &lt;b&gt; &amp;amp; &#x3C0; &quot;q&quot; &apos;s</p>"), true,
            "caf\xE9 <b> &amp; \x8C \"q\" 's\r\n"},
        {"CDATA is text in SVG, a comment among HTML elements",
            Page("<p>a<![CDATA[gone]]>b</p>" + svgOpen + "<text><![CDATA[x < y]]></text></svg>"), true,
            "ab\r\nx < y\r\n"},
        {"comments and processing instructions", Page("<p>a<!-- note -->b<?pi data?>c</p>"), true, "abc\r\n"},
        {"nested lists",
            Page("<ol start=\"2\"><li><p>outer</p><ul><li>inner</li></ul></li><li>next</li></ol>"
                 "<ol type=\"a\"><li>x</li><li value=\"5\">y</li></ol>"),
            true, "2. outer\r\n\xB7 inner\r\n3. next\r\na. x\r\ne. y\r\n"},
        {"line breaks", Page("<p>one<br/>two<br />three</p>"), true, "one\r\ntwo\r\nthree\r\n"},
        {"white space", Page("<p>  many\n   spaces\tand <b>bold</b>words  </p>"), true,
            "many spaces and boldwords\r\n"},
        {"images, SVG's by its XLink reference",
            Page("<p>before</p><img src=\"a.png\" alt=\"\"/><div>" + svgOpen +
                "<image width=\"1\" xlink:href=\"b.png\"/></svg></div><img src=\"none.png\"/><p>after</p>"),
            true, "before\r\n_PIC a\r\n_PIC b\r\nafter\r\n"},
        {"headings", Page("<h1>One</h1><p>a</p><h2>Part</h2><h1 id=\"x\">Two</h1><p>b</p>"), true,
            "_CHA\r\n_TIL One\r\na\r\nPart\r\n_CHA\r\n_TIL Two\r\nb\r\n"},
        {"preformatted", Page("<pre>\nline one\n\tline two\n</pre><pre>&#10;x</pre>"), true,
            "line one\r\n line two\r\nx\r\n"},
        {"hidden elements",
            Page("<style><![CDATA[p{}]]></style><script>if (a &lt; b) x();</script><p>shown<rp>(</rp></p>"
                 "<template><p>no</p></template><noscript>no</noscript>"),
            true, "shown\r\n"},
        {"namespaced attributes, one with an undeclared prefix",
            Page("<section epub:type=\"chapter\" xml:lang=\"fr\"><p ops:x=\"1\">texte</p></section>"), true,
            "texte\r\n"},
        {"an equation",
            Page("<p>x = <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mfrac><mi>a</mi>"
                 "<mrow><mi>b</mi><mo>+</mo><mn>1</mn></mrow></mfrac></math>.</p>"),
            true, "x = (a)/(b+1).\r\n"},
        {"check boxes",
            Page("<ul><li><input type=\"checkbox\" checked=\"checked\"/>done</li>"
                 "<li><input type=\"checkbox\"/>to do</li></ul>"),
            true, "\xB7 [x] done\r\n\xB7 [ ] to do\r\n"},
        {"notes after the text, without their links back",
            Page("<p>Text<a href=\"#n1\" id=\"r1\" role=\"doc-noteref\">1</a>.</p>"
                 "<section role=\"doc-endnotes\" epub:type=\"endnotes\"><ol><li id=\"n1\"><p>The note."
                 "<a href=\"#r1\" "
                 "role=\"doc-backlink\">\xE2\x86\xA9</a></p></li></ol></section><p>After.</p>"),
            true, "Text1.\r\nAfter.\r\n\r\n1 The note.\r\n"},
        {"a table",
            Page("<table><tr><th>Name</th><th>Value</th></tr><tr><td>one</td><td>1</td></tr></table>"), true,
            "Name\r\nValue\r\none\r\n1\r\n"},
        {"deeply nested", Page(Nested(300, "<p>deep</p>")), true, "deep\r\n"},
        {"an entity XML does not know", Page("<p>a&nbsp;b &eacute;</p>"), false,
            "a\x20"
            "b \xE9\r\n"},
        {"an entity with a DTD that is never loaded",
            Page("<p>a&nbsp;b</p>",
                "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"),
            false,
            "a\x20"
            "b\r\n"},
        {"not well-formed", Page("<p>one<p>two<br>three</p>"), false, "one\r\ntwo\r\nthree\r\n"},
        {"not UTF-8",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><html><body><p>caf\xE9</p></body></html>", false,
            "caf?\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseXml(c.page), c.xml ? XhtmlPage::Parse::Read : XhtmlPage::Parse::NotXml);
        const Read html = ReadPage(c.page, PageSyntax::Html), xhtml = ReadPage(c.page, PageSyntax::Xhtml);
        ASSERT_FALSE(xhtml.text.error.Failed()) << xhtml.text.error.Message().toStdString();
        EXPECT_EQ(xhtml.text.codes, c.codes);
        EXPECT_EQ(html.text.codes, xhtml.text.codes);
        EXPECT_EQ(html.text.chapters, xhtml.text.chapters);
        EXPECT_EQ(html.title, xhtml.title);
        EXPECT_EQ(html.images, xhtml.images);
        EXPECT_EQ(html.text.unmapped.count, xhtml.text.unmapped.count);
    }
}

// The page's title is the text of the first <title> in its head, its white space one space.
TEST(XhtmlPage, TakesThePageTitleFromItsHead)
{
    const std::string page =
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
        "<meta charset=\"utf-8\"/><title> The \n Keeper&#8217;s  Log </title><title>Other</title>"
        "</head><body><title>Not this</title><p>x</p></body></html>";
    EXPECT_EQ(ParseXml(page), XhtmlPage::Parse::Read);
    for (const PageSyntax syntax : {PageSyntax::Xhtml, PageSyntax::Html}) {
        const Read read = ReadPage(page, syntax);
        EXPECT_EQ(read.title, QStringLiteral("The Keeper\u2019s Log"));
        EXPECT_EQ(read.text.codes, "x\r\n");
    }
}

// The nesting budget holds whichever parser reads the page, to the level: the page's <html>
// and <body> and kMaxNesting - 2 elements in them leave its text one level too deep.
TEST(XhtmlPage, KeepsTheNestingBudget)
{
    std::string unclosed;
    for (int i = 0; i < 2 * kMaxNesting; ++i)
        unclosed += "<div>";
    for (const std::string& page :
        {Page(Nested(2 * kMaxNesting, "x")), Page(Nested(kMaxNesting - 2, "x")), Page(unclosed)}) {
        EXPECT_EQ(ReadPage(page, PageSyntax::Xhtml).text.error, NestedTooDeeply());
        EXPECT_EQ(ReadPage(page, PageSyntax::Html).text.error, NestedTooDeeply());
    }
    const std::string deepest = Page(Nested(kMaxNesting - 3, "x"));
    EXPECT_EQ(ParseXml(deepest), XhtmlPage::Parse::Read);
    EXPECT_EQ(ReadPage(deepest, PageSyntax::Xhtml).text.codes, "x\r\n");
    EXPECT_EQ(ReadPage(deepest, PageSyntax::Html).text.codes, "x\r\n");
}

// Entities declared in the page are never expanded by the XML parser: a page of a billion
// laughs is the HTML parser's, which reads the references as they are written, at once.
TEST(XhtmlPage, ExpandsNoEntityItDeclares)
{
    // Entity j stands for ten of i, each for ten of h, ... a billion of "lol" in all.
    std::string dtd = "<!DOCTYPE html [<!ENTITY a \"lol\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string refs;
        for (int i = 0; i < 10; ++i)
            refs += std::string("&") + static_cast<char>(c - 1) + ';';
        dtd += std::string("<!ENTITY ") + c + " \"" + refs + "\">";
    }
    dtd += "]>\n";
    const std::string page = Page("<p>&j;</p>", dtd);
    EXPECT_EQ(ParseXml(page), XhtmlPage::Parse::NotXml);
    const auto start = std::chrono::steady_clock::now();
    const Read read = ReadPage(page, PageSyntax::Xhtml);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds {2});
    ASSERT_FALSE(read.text.error.Failed()) << read.text.error.Message().toStdString();
    EXPECT_NE(read.text.codes.find("&j;"), std::string::npos) << read.text.codes;
    EXPECT_EQ(read.text.codes.find("lol"), std::string::npos);
    EXPECT_EQ(read.text.codes, ReadPage(page, PageSyntax::Html).text.codes);
}

// Past its memory budget the XML parser stops, with the reason the HTML parser would give.
TEST(XhtmlPage, StopsPastItsMemoryBudget)
{
    std::string body;
    for (int i = 0; i < 2000; ++i)
        body += "<p class=\"c\">paragraph</p>";
    const std::string page = Page(body);
    EXPECT_EQ(XhtmlPage(std::size_t {16} << 10, kTime).Read(page), XhtmlPage::Parse::TooLarge);
    EXPECT_EQ(XhtmlPage(kBudget, kTime).Read(page), XhtmlPage::Parse::Read);
}

TEST(XhtmlPage, IsToldByItsXmlDeclaration)
{
    for (const char* page : {"<?xml version=\"1.0\"?><html/>", "\xEF\xBB\xBF<?xml\tversion='1.0'?>"})
        EXPECT_TRUE(DeclaresXml(page)) << page;
    for (const char* page :
        {"<!DOCTYPE html><html/>", "<?xml-stylesheet href=\"a\"?>", " <?xml version=\"1.0\"?>", "<?xml"})
        EXPECT_FALSE(DeclaresXml(page)) << page;
}

}  // namespace
