// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDocument and Office Open XML documents written by real word processors give
// LibreOffice's own words for them.
#include "formats/documents/text_file.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <string>

using namespace gdx::fmt;

namespace {

std::string Fixture(const QString& name) {
    QFile file(QStringLiteral(FORMATS_FIXTURES "/documents/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll().toStdString();
}

// The words of a text after the calculator's character mapping, so that both sides are
// compared as the calculator would show them. List labels are left out: word processors
// draw their bullets in glyphs of their own choice.
QStringList Words(const std::string& codes) {
    static const QRegularExpression label(QStringLiteral("^\\s*([^\\w\\s]|\\d+\\.?|[ivx]+\\.)\\s+"),
                                          QRegularExpression::MultilineOption);
    QString text = CodesToUnicode(codes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(label);
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList Words(const QString& text) { return Words(UnicodeToCodes(text).codes); }

TEST(DocumentReaders, GiveLibreOfficesWordsAndTheFootnoteAtTheEnd) {
    const QString footnote = QStringLiteral("1 Every evening, without fail.");
    for (const char* name : {"libreoffice-7.4.odt", "libreoffice-7.4.docx", "pandoc.odt", "pandoc.docx",
                             "abiword-3.0.odt", "abiword-3.0.docx"}) {
        const QString file = QString::fromLatin1(name);
        const LoadedText read = LoadText(Fixture(file));
        ASSERT_TRUE(read.error.isEmpty()) << name << ": " << read.error.toStdString();
        const QString libreOffice = QString::fromUtf8(Fixture(file + QStringLiteral(".libreoffice.txt")));
        EXPECT_EQ(Words(read.codes), Words(libreOffice + u'\n' + footnote))
            << name << "\n" << CodesToUnicode(read.codes).toStdString();
    }
}

TEST(DocumentReaders, LeaveOutWhatTheAuthorDoesNotSee) {
    // LibreOffice's export keeps the hidden sentence and the tracked deletion and drops the
    // text box; the author sees the opposite. The text box stands where each file puts it.
    const QString start = QStringLiteral("Night watch\nThe keeper wrote in the log.\nBeside it\n");
    const QString box = QStringLiteral("the box text\n");
    const QString rest = QStringLiteral(" stands a lamp. Tab\nNext line with   spaces.\n");
    const QString end = QStringLiteral("Call it µ: 5 µm and 3 Ω and 3 Ω.\n");
    const std::pair<const char*, QString> cases[] = {
        {"libreoffice-7.4-features.odt", start + box + rest + end},
        {"libreoffice-7.4-features.docx", start + rest + box + end},
    };
    for (const auto& [name, expected] : cases) {
        const LoadedText read = LoadText(Fixture(QString::fromLatin1(name)));
        ASSERT_TRUE(read.error.isEmpty()) << name << ": " << read.error.toStdString();
        EXPECT_EQ(Words(read.codes), Words(expected)) << name << "\n" << CodesToUnicode(read.codes).toStdString();
    }
}

TEST(DocumentReaders, RefuseDamagedEncryptedAndOtherContainers) {
    const std::pair<const char*, const char*> cases[] = {
        {"encrypted.odt", "password"},
        {"truncated.docx", "damaged"},
        {"archive.zip", "a ZIP archive"},
    };
    for (const auto& [name, reason] : cases) {
        const LoadedText read = LoadText(Fixture(QString::fromLatin1(name)));
        EXPECT_TRUE(read.codes.empty()) << name;
        EXPECT_TRUE(read.error.contains(QString::fromLatin1(reason))) << name << ": " << read.error.toStdString();
    }
}

// The smallest documents with a footnote, in each format, around the same body and note.
std::string Odt(const std::string& body, const std::string& note) {
    return gdx::test::ZipBytes({
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text><text:p>" + body +
             "<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
             "<text:p>" + note + "</text:p></text:note-body></text:note></text:p></office:text></office:body>"
             "</office:document-content>"},
    });
}

std::string Docx(const std::string& body, const std::string& note) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    return gdx::test::ZipBytes({
        {"[Content_Types].xml", "<Types/>"},
        {"word/_rels/document.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"footnotes.xml\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\"/></Relationships>"},
        {"word/document.xml", "<w:document " + w + "><w:body><w:p><w:r><w:t>" + body +
                                  "</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r></w:p></w:body></w:document>"},
        {"word/footnotes.xml", "<w:footnotes " + w + "><w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>" +
                                   note + "</w:t></w:r></w:p></w:footnote></w:footnotes>"},
    });
}

// Each reader says where the "?" it put for a character the set lacks stand, the footnotes'
// ones too although the notes are gathered apart and go after the text; a "?" that was in
// the document is not among them.
TEST(DocumentReaders, SayWhereTheirReplacedCharactersStand) {
    const std::pair<const char*, std::string> cases[] = {
        {"RTF", "{\\rtf1 Who? \\u20013?a\\u9731?{\\chftn}{\\footnote{\\chftn} n\\u20013? b?}\\par}"},
        {"OpenDocument", Odt("Who? \u4E2Da\u2603", " n\u4E2D b?")},
        {"Office Open XML", Docx("Who? \u4E2Da\u2603", " n\u4E2D b?")},
    };
    for (const auto& [name, bytes] : cases) {
        const LoadedText read = LoadText(bytes);
        ASSERT_TRUE(read.error.isEmpty()) << name << ": " << read.error.toStdString();
        EXPECT_EQ(read.codes, "Who? ?a?1\r\n\r\n1 n? b?\r\n") << name;
        EXPECT_EQ(read.unmapped.at, (std::vector<std::size_t>{5, 7, 16})) << name;
    }
}

}  // namespace
