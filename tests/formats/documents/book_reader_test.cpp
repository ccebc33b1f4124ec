// SPDX-License-Identifier: GPL-3.0-or-later
// HTML, Markdown and EPUB books: one book gives one text in every form, its chapters made as
// the Insert New Chapter button makes them; pages as browsers read them; what is refused.
#include "core/commands/command_insertion.h"
#include "core/reflow/reflow.h"
#include "formats/documents/common/document_model.h"
#include "formats/documents/common/heading_chapters.h"
#include "formats/documents/web/html_reader.h"
#include "formats/documents/web/markdown_reader.h"
#include "formats/documents/document_readers.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <sstream>
#include <vector>
#include <string>

using namespace gdx::fmt;

namespace {

std::string Fixture(const char* name)
{
    QFile file(QStringLiteral(FORMATS_FIXTURES "/books/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// The text with each chapter put in front of its text as Insert puts it at the text's end.
std::string WithChapter(std::string text, std::string_view title)
{
    return text + gdx::InsertCommand(text, text.size(), gdx::Command::Chapter, title) + "\r\n";
}

std::string StormText()
{
    std::string text = WithChapter("", "Chapter One");
    text += "It was a dark and stormy night; the rain fell in torrents & the wind blew.\r\n"
            "A new line after a hard break.\r\n"
            "The Storm\r\n"
            "1. First item\r\n"
            "2. Second item with code\r\n"
            "\xB7 A bullet\r\n"
            "\xB7 Another bullet\r\n";
    text = WithChapter(text, "Chapter Two");
    text += "A quoted line from the \"old\" book.\r\n"
            "code line one\r\n"
            "  code line two\r\n"
            "Text with a link.\r\n";
    text = WithChapter(text, "Chapter Three");
    return text + "Name\r\nValue\r\none\r\n1\r\nThe end.\r\n";
}

TEST(BookReaders, GiveOneBookTheSameTextAndChaptersInEveryForm)
{
    const std::string expected = StormText();
    const struct {
        const char* file;
        InputFormat format;
    } cases[] = {{"storm.md", InputFormat::Markdown}, {"storm.html", InputFormat::Auto},
        {"storm-epub2.epub", InputFormat::Auto}, {"storm-epub3.epub", InputFormat::Auto},
        {"storm.docx", InputFormat::Auto}, {"storm.odt", InputFormat::Auto}};
    for (const auto& c : cases) {
        const LoadedText read = LoadText(Fixture(c.file), c.format);
        ASSERT_FALSE(read.error.Failed()) << c.file << ": " << read.error.Message().toStdString();
        EXPECT_EQ(read.codes, expected) << c.file;
        EXPECT_EQ(read.chapters, 3) << c.file;
        const LoadedText plain = LoadText(Fixture(c.file), c.format, {}, ChapterMode::None);
        EXPECT_EQ(plain.chapters, 0) << c.file;
        EXPECT_EQ(plain.codes.find("_CHA"), std::string::npos) << c.file;
        EXPECT_NE(plain.codes.find("Chapter Two\r\nA quoted line"), std::string::npos) << c.file;
    }
}

// Notes go after the book's text in every form, each with its mark, a note's second
// paragraph a line of its own; the notes' links back to the text are left out. Bullets go by
// depth. pandoc's EPUB counts the notes afresh in every chapter, and so does its text.
TEST(BookReaders, GiveNotesAndNestedBulletsAlikeInEveryForm)
{
    const auto text = [](const char* secondMark) {
        std::string text = WithChapter("", "The Lamp");
        text +=
            "The keeper lit the lamp1 at dusk.\r\n\xB7 The tower\r\n\xB7 its stair\r\n\x10 its lamp room\r\n";
        text = WithChapter(text, "The Sea");
        return text + "The sea was calm" + secondMark + " all night.\r\n\r\n1 An oil lamp.\r\n" + secondMark +
            " As the log says.\r\nIts second paragraph.\r\n";
    };
    for (const char* file : {"notes.html", "notes.epub", "notes.docx", "notes.odt"}) {
        SCOPED_TRACE(file);
        const LoadedText read = LoadText(Fixture((std::string("notes/") + file).c_str()));
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        EXPECT_EQ(read.codes, text(std::string_view(file).ends_with(".epub") ? "1" : "2"));
        EXPECT_EQ(read.chapters, 2);
    }
}

// Equations in the calculator's notation in every form: MathML in the HTML page and the EPUB,
// Office Math in the .docx, formula objects in the .odt.
TEST(BookReaders, GiveEquationsAlikeInEveryForm)
{
    std::string text = WithChapter("", "Formulas");
    text += UnicodeToCodes(
        u"The roots are x=(\u2212b\u00B1\u221A(b\u00B2-4\u00B7a\u00B7c))/(2\u00B7a) for any quadratic.\r\n"
        u"\u222B(x\u00B2,x,0,1)=(1)/(3)\r\n"
        u"And \u03A3(k,k,1,n)=(n(n+1))/(2) with \u03B1\u2264\u03B2.\r\n")
                .codes;
    for (const char* file : {"math.html", "math.epub", "math.docx", "math.odt"}) {
        SCOPED_TRACE(file);
        const LoadedText read = LoadText(Fixture((std::string("math/") + file).c_str()));
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        EXPECT_EQ(read.codes, text);
        EXPECT_TRUE(read.unmapped.at.empty());
    }
}

// RTF marks its headings by their outline level too; its table's cells end in empty lines.
TEST(BookReaders, RtfHeadingsMakeTheSameChapters)
{
    const LoadedText read = LoadText(Fixture("storm.rtf"));
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    EXPECT_EQ(read.chapters, 3);
    std::string withoutEmptyLines = read.codes;
    for (std::size_t at; (at = withoutEmptyLines.find("\r\n\r\n")) != std::string::npos;)
        withoutEmptyLines.erase(at, 2);
    EXPECT_EQ(withoutEmptyLines, StormText());
    EXPECT_EQ(LoadText(Fixture("storm.rtf"), InputFormat::Auto, {}, ChapterMode::None).chapters, 0);
}

// The headings of the chapter level become "_CHA" and "_TIL title" lines; the "?" marks in
// a title and behind it stay on their characters.
TEST(HeadingChapters, TakeTheChapterLevelAndKeepTheMarks)
{
    // "Book" once at level 1, then two chapters at level 2 with a line break in the first.
    const std::string codes = "Book\r\nA ?\r\nOne\r\n ?  line\r\ntext ?\r\nTwo\r\nend\r\n";
    std::vector<HeadingLine> headings = {{0, 4, 1}, {11, 24, 2}, {34, 37, 2}};
    Unmapped unmapped;
    for (std::size_t at = codes.find('?'); at != std::string::npos; at = codes.find('?', at + 1))
        unmapped.at.push_back(at);
    std::string made = codes;
    EXPECT_EQ(MakeHeadingChapters(made, headings, unmapped), 2);
    EXPECT_EQ(made, "Book\r\nA ?\r\n_CHA\r\n_TIL One ? line\r\ntext ?\r\n_CHA\r\n_TIL Two\r\nend\r\n");
    ASSERT_EQ(unmapped.at.size(), 3u);
    for (std::size_t at : unmapped.at)
        EXPECT_EQ(made[at], '?') << at;

    // Each level once: the highest is the chapter level; no heading with text, none.
    EXPECT_EQ(HeadingChapterLevel(codes, {{11, 24, 3}, {34, 37, 2}}), 2);
    EXPECT_EQ(HeadingChapterLevel(codes, {{16, 17, 1}}), 0);
}

std::string RealBook(const char* name)
{
    return Fixture((std::string("real/") + name).c_str());
}

// The words of calculator text, its chapter command lines left out.
std::vector<std::string> WordsWithoutCommands(const std::string& codes)
{
    std::vector<std::string> words;
    std::istringstream lines(codes);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("_CHA") || line.starts_with("_TIL "))
            continue;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            words.push_back(word);
    }
    return words;
}

// A few KB of a real public-domain book (two stories of The Adventures of Sherlock Holmes) in
// every form: the same text, the stories' titles as chapters, and the same words from the
// plain text wrapped at 70 columns once its paragraphs are joined.
TEST(BookReaders, ARealBookGivesTheSameTextInEveryForm)
{
    const LoadedText epub = LoadText(RealBook("holmes.epub"));
    ASSERT_FALSE(epub.error.Failed()) << epub.error.Message().toStdString();
    EXPECT_EQ(epub.chapters, 2);
    EXPECT_TRUE(
        epub.codes.starts_with("_CHA\r\n_TIL A Scandal in Bohemia\r\nTo Sherlock Holmes she is always "
                               "the woman. I have seldom heard him"));
    EXPECT_NE(epub.codes.find("\r\n_CHA\r\n_TIL The Redheaded League\r\n"), std::string::npos);
    EXPECT_EQ(epub.codes.find_first_of("<>&"), std::string::npos);
    EXPECT_TRUE(epub.unmapped.empty()) << epub.unmapped.chars.toStdString();

    EXPECT_EQ(LoadText(RealBook("holmes.html")).codes, epub.codes);
    // pandoc gives the page's title as the documents' first line.
    const std::string documentTitle = "The Adventures of Sherlock Holmes\r\n";
    for (const char* form : {"holmes.docx", "holmes.odt"}) {
        const LoadedText document = LoadText(RealBook(form));
        EXPECT_EQ(document.chapters, 2) << form;
        EXPECT_EQ(document.codes, documentTitle + epub.codes) << form;
    }

    const std::string wrapped = LoadText(RealBook("holmes-wrapped.txt")).codes;  // lines end in CR LF
    const gdx::ShapedText joined = gdx::ShapePlainText(wrapped, {gdx::ReflowMode::Auto, ChapterMode::None});
    ASSERT_TRUE(joined.changed);
    EXPECT_EQ(joined.joinedParagraphs, 5u);  // two paragraphs are one line each
    std::vector<std::string> words = WordsWithoutCommands(joined.text);
    std::erase_if(words, [](const std::string& word) {
        return word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos && word != "I";
    });
    std::vector<std::string> expected = WordsWithoutCommands(epub.codes);
    std::erase_if(expected, [](const std::string& word) {
        return word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos && word != "I";
    });
    EXPECT_EQ(words, expected);
}

TEST(BookReaders, MarkdownIsToldByTheFileNameOnly)
{
    const std::string md = Fixture("storm.md");
    EXPECT_EQ(FormatByName(md, QStringLiteral("notes/storm.MD")), InputFormat::Markdown);
    EXPECT_EQ(FormatByName(md, QStringLiteral("storm.markdown")), InputFormat::Markdown);
    EXPECT_EQ(FormatByName(md, QStringLiteral("storm.txt")), InputFormat::Auto);
    // A page or an RTF document named .md is read as what it is.
    EXPECT_EQ(FormatByName(Fixture("storm.html"), QStringLiteral("storm.md")), InputFormat::Auto);
    EXPECT_EQ(FormatByName("{\\rtf1 x}", QStringLiteral("storm.md")), InputFormat::Auto);
    EXPECT_EQ(OpenText(md, QStringLiteral("storm.md")).codes, StormText());
    EXPECT_TRUE(OpenText(md, QStringLiteral("storm.txt")).codes.starts_with("# Chapter One"));
}

// Besides CommonMark, what GitHub's Markdown adds and most writers use: struck text is text
// (as a word processor's), a task list's boxes are the boxes the other forms give.
TEST(BookReaders, MarkdownKnowsStruckTextAndTaskLists)
{
    const LoadedText read =
        OpenText("Keep ~~struck~~ words.\n\n- [ ] to do\n- [x] done\n", QStringLiteral("list.md"));
    EXPECT_EQ(read.codes, "Keep struck words.\r\n\xB7 [ ] to do\r\n\xB7 [x] done\r\n");
}

TEST(HtmlReader, ReadsPagesAsBrowsersShowThem)
{
    const struct {
        const char* name;
        const char* html;
        const char* text;
    } cases[] = {
        {"entities", "<!DOCTYPE html><p>caf&eacute; &lt;b&gt; &amp;amp; &#x3C0; &nbsp;end</p>",
            "caf\xE9 <b> &amp; \x8C \x20"
            "end\r\n"},
        {"unclosed tags", "<html><body><p>one<p>two<li>three", "one\r\ntwo\r\n\xB7 three\r\n"},
        {"line breaks", "<html><p>one<br>two<br/>three</p>", "one\r\ntwo\r\nthree\r\n"},
        {"white space", "<html><p>  many\n   spaces\tand <b>bold</b>words  </p>",
            "many spaces and boldwords\r\n"},
        {"numbered lists",
            "<html><ol start=\"3\"><li>c<li>d</ol><ol type=\"a\"><li>x<li value=\"5\">y</ol>"
            "<ol type=\"I\"><li>one<li>two</ol>",
            "3. c\r\n4. d\r\na. x\r\ne. y\r\nI. one\r\nII. two\r\n"},
        {"nested list", "<html><ul><li><p>outer</p><ul><li>inner</ul></ul>", "\xB7 outer\r\n\xB7 inner\r\n"},
        // A disc, a circle (the calculator's dot too), then squares however deep, as browsers
        // draw them and as the word processors' levels go.
        {"bullets by depth", "<html><ul><li>a<ul><li>b<ol><li>c<ul><li>d<ul><li>e</ul></ul></ol></ul></ul>",
            "\xB7 a\r\n\xB7 b\r\n1. c\r\n\x10 d\r\n\x10 e\r\n"},
        {"table cells a line each", "<html><table><tr><th>Name<th>Value<tr><td>one<td>1</table>",
            "Name\r\nValue\r\none\r\n1\r\n"},
        {"hidden parts",
            "<html><head><title>T</title><style>p{}</style><script>var x=1;</script></head>"
            "<body><p>shown</p><script>alert(1)</script><template>no</template></body>",
            "shown\r\n"},
        {"preformatted", "<html><pre>\nline one\n\tline two\n</pre>", "line one\r\n line two\r\n"},
        {"a note's link back to its citation",
            "<html><p>Cited<a href=\"#fn1\" id=\"r1\">1</a>.</p><ol><li id=\"fn1\">A note."
            "<a href=\"#r1\" role=\"doc-backlink\">\xE2\x86\xA9\xEF\xB8\x8E</a>"
            "<li>Another.<a href=\"#r2\" epub:type=\"noteref backlink\">\xE2\x86\xA9</a></ol>",
            "Cited1.\r\n1. A note.\r\n2. Another.\r\n"},
        {"a task list's check boxes",
            "<html><ul><li><input type=\"checkbox\"> to do<li><input type=checkbox checked>done"
            "<li><input type=\"text\" value=\"field\">item</ul>",
            "\xB7 [ ] to do\r\n\xB7 [x] done\r\n\xB7 item\r\n"},
        {"links and images are not followed",
            "<html><p><a href=\"http://example.com/\">link</a>"
            "<img src=\"file:///etc/passwd\" alt=\"\"><iframe src=\"x.html\"></iframe></p>",
            "link\r\n"},
    };
    for (const auto& c : cases) {
        const LoadedText read = LoadText(c.html);
        ASSERT_FALSE(read.error.Failed()) << c.name << ": " << read.error.Message().toStdString();
        EXPECT_EQ(read.codes, c.text) << c.name;
    }
}

TEST(HtmlReader, MakesChaptersOfTheHighestHeadingLevelThatRecurs)
{
    const struct {
        const char* name;
        const char* html;
        int chapters;
        const char* text;
    } cases[] = {
        {"h1 chapters, h2 stays text", "<html><h1>One</h1><p>a</p><h2>Part</h2><h1>Two</h1><p>b</p>", 2,
            "_CHA\r\n_TIL One\r\na\r\nPart\r\n_CHA\r\n_TIL Two\r\nb\r\n"},
        {"one title heading above h2 chapters", "<html><h1>Book</h1><h2>One</h2><p>a</p><h2>Two</h2><p>b</p>",
            2, "Book\r\n_CHA\r\n_TIL One\r\na\r\n_CHA\r\n_TIL Two\r\nb\r\n"},
        {"a book with one heading", "<html><h3>Only</h3><p>a</p>", 1, "_CHA\r\n_TIL Only\r\na\r\n"},
        // pandoc's title block: the page's own title as a heading of its chapters' level.
        {"the page's title above chapters of its level",
            "<html><head><title>The  Book</title></head><header><h1>The Book</h1></header>"
            "<h1>One</h1><p>a</p><h1>Two</h1><p>b</p>",
            2, "The Book\r\n_CHA\r\n_TIL One\r\na\r\n_CHA\r\n_TIL Two\r\nb\r\n"},
        {"a lone heading named as the page is its one chapter",
            "<html><head><title>Only</title></head><h1>Only</h1><p>a</p>", 1, "_CHA\r\n_TIL Only\r\na\r\n"},
        {"titles on one line, mapped as Insert maps them",
            "<html><h1>Caf\xC3\xA9\n  <br>one</h1><h1>\xE2\x82\xAC 5</h1>", 2,
            "_CHA\r\n_TIL Caf\xE9 one\r\n_CHA\r\n_TIL EUR 5\r\n"},
        {"empty headings are no chapters", "<html><h1> </h1><p>a</p><h1></h1>", 0, "a\r\n"},
        {"no headings", "<html><p>a</p>", 0, "a\r\n"},
    };
    for (const auto& c : cases) {
        const LoadedText read = LoadText(c.html);
        EXPECT_EQ(read.codes, c.text) << c.name;
        EXPECT_EQ(read.chapters, c.chapters) << c.name;
    }
}

TEST(HtmlReader, IsToldByItsStart)
{
    for (const char* page : {"<!DOCTYPE html><p>x", "\xEF\xBB\xBF  <!doctype HTML>", "\n<HTML lang=en>",
             "<!-- saved page -->\n<html>",
             "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"})
        EXPECT_TRUE(IsHtml(page)) << page;
    for (const char* other : {"<p>a fragment</p>", "<?xml version=\"1.0\"?><svg/>", "html is a language",
             "{\\rtf1 <html>}", "<!-- never closed <html>"})
        EXPECT_FALSE(IsHtml(other)) << other;
    // A page is read as a page, not as its tags; --from html reads a fragment too.
    EXPECT_EQ(LoadText("<p>a <b>b</b></p>", InputFormat::Html).codes, "a b\r\n");
    EXPECT_EQ(LoadText("<p>a <b>b</b></p>").codes, "<p>a <b>b</b></p>");
}

TEST(HtmlReader, RefusesWhatIsNestedTooDeeply)
{
    std::string deep = "<!DOCTYPE html><body>";
    for (int i = 0; i < 2 * kMaxNesting; ++i)
        deep += "<div>";
    deep += "x";
    const LoadedText read = LoadText(deep);
    EXPECT_EQ(read.error, NestedTooDeeply());
    EXPECT_TRUE(read.codes.empty());
}

std::string Epub(const std::string& encryption, const std::string& extra = {})
{
    gdx::test::ZipEntries entries = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
            "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
            "<rootfiles><rootfile full-path=\"OPS/book.opf\"/></rootfiles></container>"},
        {"OPS/book.opf",
            "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
            "version=\"2.0\"><manifest>"
            "<item id=\"a\" href=\"text/a%20b.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"f\" href=\"font.otf\" media-type=\"font/otf\"/></manifest>"
            "<spine><itemref idref=\"a\"/></spine></package>"},
        {"OPS/text/a b.xhtml",
            "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
            "<p>The page.</p></body></html>"},
    };
    if (!encryption.empty())
        entries.emplace_back("META-INF/encryption.xml",
            "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
            "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:CipherData>"
            "<enc:CipherReference URI=\"" +
                encryption +
                "\"/></enc:CipherData></enc:EncryptedData>"
                "</encryption>");
    if (!extra.empty())
        entries.emplace_back(extra, "<rights/>");
    return gdx::test::ZipBytes(entries);
}

TEST(EpubReader, RefusesBooksWhosePagesAreEncryptedByTheirDrm)
{
    EXPECT_EQ(LoadText(Epub({})).codes, "The page.\r\n");
    // Publishers obfuscate their fonts; the pages are still there to read.
    EXPECT_EQ(LoadText(Epub("OPS/font.otf")).codes, "The page.\r\n");
    const struct {
        std::string extra;
        QString message;
    } cases[] = {
        {"META-INF/rights.xml", QStringLiteral("The book is protected by DRM (Adobe ADEPT).")},
        {"META-INF/sinf.xml", QStringLiteral("The book is protected by DRM (Apple FairPlay).")},
        {"", QStringLiteral("The book is protected by DRM (its pages are encrypted).")},
    };
    for (const auto& c : cases) {
        const LoadedText read = LoadText(Epub("OPS/text/a%20b.xhtml", c.extra));
        EXPECT_EQ(read.error.Message(), c.message);
        EXPECT_TRUE(read.codes.empty());
    }
}

TEST(EpubReader, SaysWhatIsDamaged)
{
    const std::string book = Fixture("storm-epub3.epub");
    const LoadedText cut = LoadText(book.substr(0, book.size() - 200));
    EXPECT_TRUE(cut.error.reason.startsWith(QStringLiteral("the document is damaged")))
        << cut.error.Message().toStdString();

    gdx::test::ZipEntries noPackage = {{"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", "<container><rootfiles/></container>"}};
    EXPECT_EQ(LoadText(gdx::test::ZipBytes(noPackage)).error.Message(),
        QStringLiteral("The book is damaged (its container names no package)."));
    gdx::test::ZipEntries missingPage = {{"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
            "<container><rootfiles><rootfile full-path=\"p.opf\"/></rootfiles></container>"},
        {"p.opf",
            "<package><manifest><item id=\"a\" href=\"../../a.xhtml\"/><item id=\"b\" href=\"b.xhtml\"/>"
            "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>"}};
    // A page outside the book is never read; a missing one is named.
    EXPECT_EQ(LoadText(gdx::test::ZipBytes(missingPage)).error.Message(),
        QStringLiteral("The book is damaged (b.xhtml is missing)."));
}

// A long book of `chapters` pages (a few hundred KB),
// as an EPUB whose contents name every page; `page` replaces the body of the page at that
// index when given, `missing` leaves that page out of the container, and `title` is the
// book's title in its package.
struct LongEpub {
    std::string epub, html;  // the same chapters as one HTML page
};

LongEpub MakeLongEpub(int chapters, int page = -1, const std::string& body = {}, int missing = -1,
    const std::string& title = {})
{
    LongEpub book;
    std::string manifest, spine, nav;
    gdx::test::ZipEntries pages;
    for (int c = 0; c < chapters; ++c) {
        const std::string id = "c" + std::to_string(c), title = "Chapter " + std::to_string(c + 1);
        std::string text = "<h1>" + title + "</h1>\n";
        for (int p = 0; p < 40; ++p)
            text += "<p>The keeper\xE2\x80\x99s log, page " + std::to_string(c) + ", paragraph " +
                std::to_string(p) +
                ": <em>caf\xC3\xA9</em> and   the \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D  gulls<br/>over the "
                "harbour at night, while the lamp turned above the sea and the bell rang.</p>\n";
        book.html += text;
        manifest +=
            "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        nav += "<navPoint id=\"n" + id + "\"><navLabel><text>" + title + "</text></navLabel><content src=\"" +
            id + ".xhtml\"/></navPoint>";
        if (c != missing)
            pages.emplace_back("OPS/" + id + ".xhtml",
                "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                "<body>" +
                    (c == page ? body : text) + "</body></html>");
    }
    gdx::test::ZipEntries entries = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
            "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
            "<rootfiles><rootfile full-path=\"OPS/book.opf\"/></rootfiles></container>"},
        {"OPS/book.opf",
            "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">" +
                (title.empty() ? std::string()
                               : "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
                            title + "</dc:title></metadata>") +
                "<manifest><item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>" +
                manifest + "</manifest><spine toc=\"ncx\">" + spine + "</spine></package>"},
        {"OPS/toc.ncx",
            "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>" + nav +
                "</navMap></ncx>"},
    };
    entries.insert(entries.end(), pages.begin(), pages.end());
    book.epub = gdx::test::ZipBytes(entries);
    book.html = "<!DOCTYPE html><html><body>" + book.html + "</body></html>";
    return book;
}

// A page that holds only the book's title is left out as its title page, unless the contents
// name it: then it is the chapter they say it is (a half-title in front of a part).
TEST(EpubReader, APageTheContentsNameIsAChapterEvenWithTheTitleAlone)
{
    const LongEpub book = MakeLongEpub(3, 1, "<h1>Lighthouse Tales</h1>", -1, "Lighthouse Tales");
    const LoadedText read = LoadText(book.epub);
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    EXPECT_EQ(read.chapters, 3);
    // Its heading is the chapter's title, which the contents give.
    EXPECT_NE(read.codes.find("_CHA\r\n_TIL Chapter 2\r\n_CHA\r\n_TIL Chapter 3\r\n"), std::string::npos);
}

// Its pages are read in order and joined: the book reads as the same chapters in one page.
TEST(EpubReader, ALongBookReadsAsItsPagesInOne)
{
    const LongEpub book = MakeLongEpub(60);
    ASSERT_GT(book.html.size(), std::size_t {256} << 10);
    const LoadedText epub = LoadText(book.epub), html = LoadText(book.html);
    ASSERT_FALSE(epub.error.Failed()) << epub.error.Message().toStdString();
    EXPECT_EQ(epub.chapters, 60);
    EXPECT_EQ(epub.codes, html.codes);
    EXPECT_EQ(epub.unmapped.count, html.unmapped.count);
}

// A page that is XHTML by its media type but not XML (an HTML entity, an unclosed tag) is read
// as HTML, with the text it has as an HTML page.
TEST(EpubReader, APageThatIsNotXmlIsReadAsHtml)
{
    const LongEpub book = MakeLongEpub(3, 1, "<h1>Chapter 2</h1><p>one&nbsp;two<br>three &eacute;</p>");
    const LoadedText read = LoadText(book.epub);
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    EXPECT_EQ(read.chapters, 3);
    EXPECT_NE(
        read.codes.find("_CHA\r\n_TIL Chapter 2\r\none\x20two\r\nthree \xE9\r\n_CHA\r\n_TIL Chapter 3\r\n"),
        std::string::npos)
        << read.codes.substr(0, 400);
}

// The first page in reading order that cannot be read is the one named, however the
// pages were shared out.
TEST(EpubReader, AFaultyPageOfALongBookIsTheOneReported)
{
    std::string deep;
    for (int i = 0; i < 2 * kMaxNesting; ++i)
        deep += "<div>";
    const struct {
        int page, missing;
        Failure error;
    } cases[] = {
        {37, -1, NestedTooDeeply()},
        {-1, 41,
            Failure::Because(
                Failure::Kind::Damaged, QStringLiteral("the book is damaged (OPS/c41.xhtml is missing)"))},
        {12, 41, NestedTooDeeply()},
    };
    for (const auto& c : cases) {
        const LoadedText read = LoadText(MakeLongEpub(60, c.page, deep, c.missing).epub);
        EXPECT_EQ(read.error, c.error)
            << read.error.Message().toStdString() << " " << c.page << " " << c.missing;
        EXPECT_TRUE(read.codes.empty());
    }
}

}  // namespace
