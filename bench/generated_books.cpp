// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generated_books.h"

#include "tests/support/zip_writer.h"

#include <QString>

#include <random>

namespace gdx::bench {
namespace {

// Mostly plain words, with the accented letters, typographic quotes and dashes of real prose.
// clang-format off
constexpr const char* kWords[] = {
    "the", "of", "and", "lighthouse", "keeper", "wrote", "in", "his", "log", "every", "evening",
    "without", "fail", "while", "sea", "rose", "against", "rocks", "caf\u00e9", "na\u00efve",
    "\u201cnever\u201d", "\u2014", "don\u2019t", "lamp", "glass", "stairs", "storm", "wind", "boats",
    "harbour", "light", "night", "morning", "tide", "gulls", "salt", "rope", "bell", "fog", "R\u00e9sum\u00e9",
};
// clang-format on

std::string Sentence(std::mt19937& random)
{
    // Between 6 and 19 words, as the remainder runs from 0 to 13.
    const std::size_t words = 6 + random() % 14;
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        std::string word = kWords[random() % std::size(kWords)];
        // Only an ASCII small letter is raised: "café" becomes "Café", while a word that opens
        // with a curly quote or a dash starts with a byte outside a to z and stays as it is. The
        // change is made in a copy, so the table keeps its words.
        if (i == 0 && word[0] >= 'a' && word[0] <= 'z')
            word[0] = char(word[0] - 'a' + 'A');
        text += (i ? " " : "") + word;
    }
    // The space after the full stop lets sentences and runs be joined with nothing between them;
    // BookMarkdown has to move it for italics.
    return text + ". ";
}

// Draws 2 to 8 sentences and gathers them into runs. Every choice comes from the caller's
// generator, so a draw added, dropped or moved here changes all of the book that follows.
Paragraph MakeParagraph(std::mt19937& random, bool footnote)
{
    Paragraph paragraph;
    const std::size_t sentences = 2 + random() % 7;
    for (std::size_t i = 0; i < sentences; ++i) {
        // Now and then a sentence in italics: a run of its own, as word processors store it.
        const bool italic = random() % 6 == 0;
        // Plain sentences in a row share one run, but an italic one always opens its own, and so
        // does the plain one after it. Plain, plain, italic, italic, plain thus gives four runs.
        // The test for an empty list comes first because back() needs an element.
        if (paragraph.runs.empty() || italic || paragraph.runs.back().italic)
            paragraph.runs.push_back({{}, italic});
        paragraph.runs.back().text += Sentence(random);
    }
    if (footnote)
        paragraph.footnote = Sentence(random);
    return paragraph;
}

// Escapes text for element content only: quotation marks pass unchanged, so the result does not
// suit an attribute value. Going byte by byte is sound for UTF-8, where the bytes of a longer
// character are all 0x80 or above and cannot match the three signs.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// RTF as LibreOffice writes it: ASCII as it is, everything else as \uN with a code-page fallback.
void AppendRtfText(std::string& rtf, const std::string& utf8)
{
    for (QChar c : QString::fromUtf8(utf8)) {
        const char16_t u = c.unicode();
        // These three are RTF syntax. The backslash goes in front, and the character itself
        // follows through the ASCII branch below.
        if (u == '\\' || u == '{' || u == '}')
            rtf += '\\';
        if (u < 0x80)
            rtf += char(u);
        else
            rtf += "\\u" + std::to_string(int(u)) + "\\'3f";
    }
}

// \pard\plain clears what the paragraph before has set, so a heading's size and bold do not run on
// into the text. The string ends in a control word with no delimiter; the brace that BookRtf puts
// next ends it.
constexpr const char* kRtfParagraph =
    "\\pard\\plain \\s16\\rtlch\\af5\\afs24 \\ltrch\\hich\\af3\\loch\\sl276\\slmult1\\sb0\\sa140"
    "\\f3\\fs24\\dbch\\af7\\ql\\sl276\\slmult1\\sb0\\sa140\\ltrpar";
// The numbers after \s and \f here and in kRtfParagraph refer to the style and font tables in
// BookRtf's header, so they have to change together.
constexpr const char* kRtfHeading =
    "\\pard\\plain \\s1\\rtlch\\af5\\afs36\\ab \\ltrch\\hich\\af4\\loch\\sb240\\sa120\\keepn"
    "\\f4\\fs36\\b\\dbch\\af7\\outlinelevel0\\ql\\sb240\\sa120\\keepn\\ltrpar";

}  // namespace

// Fills each chapter with whole paragraphs until its share of the text is reached, so a chapter
// runs over by part of a paragraph at most. Titles and footnotes are not counted. With textBytes
// below the number of chapters the share is 0, and the chapters have titles only.
std::vector<Chapter> GenerateBook(int chapters, std::size_t textBytes)
{
    // The C++ standard fixes the sequence of mt19937 for a given seed, and the draws use plain
    // remainders rather than library distributions, whose results may differ between
    // implementations.
    std::mt19937 random(2026);
    std::vector<Chapter> book;
    // For LongBook this is 6,600,000 / 300 = 22,000 bytes. The number of chapters must not be 0.
    const std::size_t perChapter = textBytes / std::size_t(chapters);
    for (int c = 1; c <= chapters; ++c) {
        Chapter chapter {"Chapter " + std::to_string(c) + ": The Keeper\u2019s Log", {}};
        for (std::size_t size = 0; size < perChapter;) {
            // The size is read before the new paragraph is added, so paragraphs with index 5, 45,
            // 85 and so on get a footnote; a chapter of five paragraphs or fewer has none.
            chapter.paragraphs.push_back(MakeParagraph(random, chapter.paragraphs.size() % 40 == 5));
            for (const Run& run : chapter.paragraphs.back().runs)
                size += run.text.size();
        }
        book.push_back(std::move(chapter));
    }
    return book;
}

// Writes a single RTF group: header, then a heading and its paragraphs for each chapter. The notes
// need no counter here, unlike in the other writers, because \chftn leaves the numbering to the
// reader.
std::string BookRtf(const std::vector<Chapter>& book)
{
    std::string rtf =
        "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
        "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\froman\\fprq2\\fcharset0 "
        "Liberation Serif;}{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans;}{\\f5\\fnil\\fprq2\\fcharset0 "
        "Noto Sans CJK SC;}{\\f7\\fnil\\fprq2\\fcharset0 Lohit Devanagari;}}\n"
        "{\\stylesheet{\\s0\\snext0 Normal;}{\\s1\\sbasedon0\\snext16 Heading 1;}{\\s16\\sbasedon0\\snext16 "
        "Text Body;}}{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}\n"
        "\\formshade\\paperh16838\\paperw11906\\margl1134\\margr1134\\margt1134\\margb1134\\sectd\\sbknone"
        "\\pgndec";
    for (const Chapter& chapter : book) {
        rtf += kRtfHeading;
        // The line break ends the control word and is not text itself. Without it the title's
        // letters would be read as part of the word, as in \lochChapter.
        rtf += "{\\loch\n";
        AppendRtfText(rtf, chapter.title);
        rtf += "}\n\\par ";
        for (const Paragraph& paragraph : chapter.paragraphs) {
            rtf += kRtfParagraph;
            for (const Run& run : paragraph.runs) {
                // Each run is a group of its own, so italics end at its closing brace and need no
                // switching off.
                rtf += run.italic ? "{\\i\\ai\\loch\n" : "{\\loch\n";
                AppendRtfText(rtf, run.text);
                rtf += "}";
            }
            if (!paragraph.footnote.empty()) {
                // \chftn stands twice: once as the mark in the text, once in front of the note.
                // The space after the last line break is text and parts the number from the note's
                // words.
                rtf += "{\\super\\chftn}{\\footnote\\pard\\plain \\s20\\ql\\ltrpar{\\super\\chftn}{\\loch\n ";
                AppendRtfText(rtf, paragraph.footnote);
                // Closes the text group and the footnote group. Both must be closed before \par,
                // so that the note stays inside the paragraph it belongs to.
                rtf += "}}";
            }
            rtf += "\n\\par ";
        }
    }
    // Matches the brace that opens the header.
    return rtf + "}";
}

// Puts the whole book into content.xml. A span can ask for italics only through a style, so the
// automatic style T1 is declared ahead of the text and the runs refer to it by name.
std::string BookOdt(const std::vector<Chapter>& book)
{
    std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\">"
        "<office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\">"
        "<style:text-properties fo:font-style=\"italic\"/></style:style></office:automatic-styles>"
        "<office:body><office:text>";
    // Counted over the whole book, not per chapter, since each note's id must be unique in the
    // document.
    int notes = 0;
    for (const Chapter& chapter : book) {
        // In ODF style names _20_ stands for a space, so this is "Heading 1".
        content += "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">" +
            XmlEscaped(chapter.title) + "</text:h>\n";
        for (const Paragraph& paragraph : chapter.paragraphs) {
            content += "<text:p text:style-name=\"Text_20_body\">";
            for (const Run& run : paragraph.runs)
                content += run.italic
                    ? "<text:span text:style-name=\"T1\">" + XmlEscaped(run.text) + "</text:span>"
                    : XmlEscaped(run.text);
            if (!paragraph.footnote.empty()) {
                const std::string n = std::to_string(++notes);
                // The note's body sits inside the paragraph at the place of its mark, so it has to
                // be written before the paragraph is closed.
                content += "<text:note text:id=\"ftn" + n +
                    "\" text:note-class=\"footnote\"><text:note-citation>" + n +
                    "</text:note-citation><text:note-body><text:p text:style-name=\"Footnote\">" +
                    XmlEscaped(paragraph.footnote) + "</text:p></text:note-body></text:note>";
            }
            content += "</text:p>\n";
        }
    }
    content += "</office:text></office:body></office:document-content>";
    // The mimetype entry comes first, where the OpenDocument package format wants it.
    return test::ZipBytes({
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"META-INF/manifest.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
            "<manifest:file-entry manifest:full-path=\"/\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
            "</manifest:manifest>"},
        {"content.xml", content},
    });
}

// Builds two parts side by side: the document with the marks and a second one with the notes. They
// are tied by the note's id, and the package's relationship files lead a reader from one part to
// the next.
std::string BookDocx(const std::vector<Chapter>& book)
{
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Runs as LibreOffice writes them: properties, then the text with its spaces kept.
    const auto run = [](const std::string& text, bool italic) {
        // Without xml:space a reader may drop the space at the end of a run, and the sentences of
        // neighbouring runs would stick together.
        return std::string(italic ? "<w:r><w:rPr><w:i/><w:iCs/></w:rPr>" : "<w:r><w:rPr></w:rPr>") +
            "<w:t xml:space=\"preserve\">" + XmlEscaped(text) + "</w:t></w:r>";
    };
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + ns + "><w:body>";
    std::string footnotes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:footnotes " +
        ns + "><w:footnote w:id=\"0\" w:type=\"separator\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>";
    int notes = 0;
    for (const Chapter& chapter : book) {
        // A numId of 0 means that the heading has no list numbering.
        document +=
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/>"
            "</w:numPr><w:rPr></w:rPr></w:pPr>" +
            run(chapter.title, false) + "</w:p>";
        for (const Paragraph& paragraph : chapter.paragraphs) {
            document +=
                "<w:p><w:pPr><w:pStyle w:val=\"TextBody\"/><w:bidi w:val=\"0\"/><w:jc w:val=\"start\"/>"
                "<w:rPr></w:rPr></w:pPr>";
            for (const Run& r : paragraph.runs)
                document += run(r.text, r.italic);
            if (!paragraph.footnote.empty()) {
                // The first note gets id 2: 0 is taken by the separator above, and 1 is left free.
                const std::string id = std::to_string(++notes + 1);
                document +=
                    "<w:r><w:rPr><w:rStyle w:val=\"FootnoteAnchor\"/></w:rPr><w:footnoteReference w:id=\"" +
                    id + "\"/></w:r>";
                // The same id as in the reference just written; a difference would leave the mark
                // without its note. The space put before the text parts it from the note's number.
                footnotes += "<w:footnote w:id=\"" + id +
                    "\"><w:p><w:pPr><w:pStyle w:val=\"Footnote\"/></w:pPr>"
                    "<w:r><w:rPr><w:rStyle w:val=\"FootnoteCharacters\"/></w:rPr><w:footnoteRef/></w:r>" +
                    run(" " + paragraph.footnote, false) + "</w:p></w:footnote>";
            }
            document += "</w:p>";
        }
    }
    // The section properties have to be the last element of the body, so they follow all chapters.
    document += "<w:sectPr><w:type w:val=\"nextPage\"/><w:pgSz w:w=\"11906\" "
                "w:h=\"16838\"/></w:sectPr></w:body></w:document>";
    footnotes += "</w:footnotes>";
    // Targets are relative to the folder of the part they belong to: "word/document.xml" from the
    // package root, but plain "footnotes.xml" from the document in word/.
    return test::ZipBytes({
        {"[Content_Types].xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
            "PartName=\"/word/document.xml\" "
            "ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
            "Target=\"footnotes.xml\"/></Relationships>"},
        {"word/document.xml", document},
        {"word/footnotes.xml", footnotes},
    });
}

namespace {

// A chapter's paragraphs as XHTML, italics in <em>, a footnote as an aside behind its paragraph.
std::string ChapterHtml(const Chapter& chapter, int& notes)
{
    // Gives only the inside of a body; XhtmlPage puts the page around it. The caller owns the note
    // counter, so numbers go on from chapter to chapter.
    std::string html = "<h1>" + XmlEscaped(chapter.title) + "</h1>\n";
    for (const Paragraph& paragraph : chapter.paragraphs) {
        html += "<p>";
        for (const Run& run : paragraph.runs)
            html += run.italic ? "<em>" + XmlEscaped(run.text) + "</em>" : XmlEscaped(run.text);
        // Held back until the paragraph is closed, because an aside may not stand inside a p
        // element. It stays empty, and adds nothing, when there is no footnote.
        std::string note;
        if (!paragraph.footnote.empty()) {
            const std::string n = std::to_string(++notes);
            // The link to #n7 finds the aside with id n7. The ids must not repeat, since BookHtml
            // puts all chapters on one page.
            html += "<a href=\"#n" + n + "\" id=\"r" + n + "\"><sup>" + n + "</sup></a>";
            note =
                "<aside id=\"n" + n + "\"><p>" + n + ". " + XmlEscaped(paragraph.footnote) + "</p></aside>\n";
        }
        html += "</p>\n" + note;
    }
    return html;
}

// Escapes the title but takes the body as finished markup. A title escaped beforehand would have
// its ampersands escaped twice.
std::string XhtmlPage(const std::string& title, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html "
           "xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><meta charset=\"utf-8\"/><title>" +
        XmlEscaped(title) + "</title></head>\n<body>\n" + body + "</body></html>\n";
}

}  // namespace

std::string BookHtml(const std::vector<Chapter>& book)
{
    std::string body;
    int notes = 0;
    for (const Chapter& chapter : book)
        body += ChapterHtml(chapter, notes);
    return XhtmlPage("The Keeper\u2019s Log", body);
}

// Writes the text with no escaping, which works as long as the word list and the titles hold no
// Markdown signs; a word with an asterisk or underscore would turn into markup.
std::string BookMarkdown(const std::vector<Chapter>& book)
{
    std::string md;
    int notes = 0;
    for (const Chapter& chapter : book) {
        md += "# " + chapter.title + "\n\n";
        for (const Paragraph& paragraph : chapter.paragraphs) {
            for (const Run& run : paragraph.runs) {
                // The sentence's closing space goes outside the emphasis, as Markdown wants it.
                std::string text = run.text;
                // An asterisk right after a space does not close emphasis, so "The sea rose. " has
                // to become "*The sea rose.* ".
                const bool space = !text.empty() && text.back() == ' ';
                if (space)
                    text.pop_back();
                md += run.italic ? "*" + text + "*" + (space ? " " : "") : run.text;
            }
            // The counter goes up here and is only read for the definition below, so mark and
            // definition carry the same number.
            if (!paragraph.footnote.empty())
                md += "[^" + std::to_string(++notes) + "]";
            md += "\n\n";
            if (!paragraph.footnote.empty())
                md += "[^" + std::to_string(notes) + "]: " + paragraph.footnote + "\n\n";
        }
    }
    return md;
}

// One pass over the chapters fills the manifest, the reading order, the table of contents and the
// pages, so the four always agree. The package files are put together afterwards, from the
// finished lists.
std::string BookEpub(const std::vector<Chapter>& book)
{
    std::string manifest, spine, navPoints;
    test::ZipEntries pages;
    int notes = 0;
    for (std::size_t i = 0; i < book.size(); ++i) {
        // The first chapter is "c1" in "text/c1.xhtml". That path is relative to OEBPS, where
        // content.opf and toc.ncx lie; only the archive entry needs the folder in front.
        const std::string id = "c" + std::to_string(i + 1), file = "text/" + id + ".xhtml";
        manifest += "<item id=\"" + id + "\" href=\"" + file + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        navPoints += "<navPoint id=\"p" + id + "\"><navLabel><text>" + XmlEscaped(book[i].title) +
            "</text></navLabel><content src=\"" + file + "\"/></navPoint>";
        // Each footnote stands on the page of its own chapter, so its link needs no file name
        // although the numbers run through the book.
        pages.emplace_back("OEBPS/" + file, XhtmlPage(book[i].title, ChapterHtml(book[i], notes)));
    }
    // EPUB wants mimetype as the first entry. A reader then goes from container.xml to
    // content.opf, and from there to the pages and, by the id "ncx", to the table of contents.
    test::ZipEntries entries = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
            "<?xml version=\"1.0\"?><container version=\"1.0\" "
            "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
            "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
            "media-type=\"application/oebps-package+xml\"/>"
            "</rootfiles></container>"},
        {"OEBPS/content.opf",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
            "version=\"2.0\" "
            "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>The "
            "Keeper\u2019s "
            "Log</dc:title><dc:creator>A. Keeper</dc:creator><dc:identifier "
            "id=\"id\">keepers-log</dc:identifier>"
            "<dc:language>en</dc:language></metadata><manifest><item id=\"ncx\" href=\"toc.ncx\" "
            "media-type=\"application/x-dtbncx+xml\"/>" +
                manifest + "</manifest><spine toc=\"ncx\">" + spine + "</spine></package>"},
        {"OEBPS/toc.ncx",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
            "version=\"2005-1\">"
            "<head/><docTitle><text>The Keeper\u2019s Log</text></docTitle><navMap>" +
                navPoints + "</navMap></ncx>"},
    };
    // Added at the end, so that mimetype keeps its place.
    entries.insert(entries.end(), pages.begin(), pages.end());
    return test::ZipBytes(entries);
}

// Makes the book at the first call and hands out the same object from then on, so several
// benchmarks pay for it once.
const std::vector<Chapter>& LongBook()
{
    static const std::vector<Chapter> book = GenerateBook(300, 6'600'000);
    return book;
}

}  // namespace gdx::bench
