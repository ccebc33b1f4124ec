// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDocument and Office Open XML documents written by real word processors give
// LibreOffice's own words for them.
#include "formats/documents/document_readers.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <string>

using namespace gdx::fmt;

namespace {

std::string Fixture(const QString& name)
{
    QFile file(QStringLiteral(FORMATS_FIXTURES "/documents/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll().toStdString();
}

// The words of a text after the calculator's character mapping, so that both sides are
// compared as the calculator would show them. List labels are left out: word processors
// draw their bullets in glyphs of their own choice.
QStringList Words(const std::string& codes)
{
    static const QRegularExpression label(
        QStringLiteral("^\\s*([^\\w\\s]|\\d+\\.?|[ivx]+\\.)\\s+"), QRegularExpression::MultilineOption);
    QString text = CodesToUnicode(codes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(label);
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList Words(const QString& text)
{
    return Words(UnicodeToCodes(text).codes);
}

TEST(DocumentReaders, GiveLibreOfficesWordsAndTheFootnoteAtTheEnd)
{
    const QString footnote = QStringLiteral("1 Every evening, without fail.");
    for (const char* name : {"libreoffice-7.4.odt", "libreoffice-7.4.docx", "pandoc.odt", "pandoc.docx",
             "abiword-3.0.odt", "abiword-3.0.docx"}) {
        const QString file = QString::fromLatin1(name);
        // LibreOffice's text has no chapter commands.
        const LoadedText read = LoadText(Fixture(file), InputFormat::Auto, {}, ChapterMode::None);
        ASSERT_FALSE(read.error.Failed()) << name << ": " << read.error.Message().toStdString();
        const QString libreOffice = QString::fromUtf8(Fixture(file + QStringLiteral(".libreoffice.txt")));
        EXPECT_EQ(Words(read.codes), Words(libreOffice + u'\n' + footnote))
            << name << "\n"
            << CodesToUnicode(read.codes).toStdString();
    }
}

TEST(DocumentReaders, LeaveOutWhatTheAuthorDoesNotSee)
{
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
        const LoadedText read =
            LoadText(Fixture(QString::fromLatin1(name)), InputFormat::Auto, {}, ChapterMode::None);
        ASSERT_FALSE(read.error.Failed()) << name << ": " << read.error.Message().toStdString();
        EXPECT_EQ(Words(read.codes), Words(expected)) << name << "\n"
                                                      << CodesToUnicode(read.codes).toStdString();
    }
}

TEST(DocumentReaders, RefuseDamagedEncryptedAndOtherContainers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"encrypted.odt", "password"},
        {"truncated.docx", "damaged"},
        {"archive.zip", "a ZIP archive"},
    };
    for (const auto& [name, reason] : cases) {
        const LoadedText read = LoadText(Fixture(QString::fromLatin1(name)));
        EXPECT_TRUE(read.codes.empty()) << name;
        EXPECT_TRUE(read.error.Message().contains(QString::fromLatin1(reason)))
            << name << ": " << read.error.Message().toStdString();
    }
}

// The smallest documents with a footnote, in each format, around the same body and note.
std::string Odt(const std::string& body, const std::string& note)
{
    return gdx::test::ZipBytes({
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text><text:"
            "p>" +
                body +
                "<text:note "
                "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
                "<text:p>" +
                note +
                "</text:p></text:note-body></text:note></text:p></office:text></office:body>"
                "</office:document-content>"},
    });
}

std::string Docx(const std::string& body, const std::string& note)
{
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    return gdx::test::ZipBytes({
        {"[Content_Types].xml", "<Types/>"},
        {"word/_rels/document.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Target=\"footnotes.xml\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\"/></"
            "Relationships>"},
        {"word/document.xml",
            "<w:document " + w + "><w:body><w:p><w:r><w:t>" + body +
                "</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r></w:p></w:body></w:document>"},
        {"word/footnotes.xml",
            "<w:footnotes " + w +
                "><w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\">" +
                note + "</w:t></w:r></w:p></w:footnote></w:footnotes>"},
    });
}

// Each reader says where the "?" it put for a character the set lacks stand, the footnotes'
// ones too although the notes are gathered apart and go after the text; a "?" that was in
// the document is not among them.
TEST(DocumentReaders, SayWhereTheirReplacedCharactersStand)
{
    const std::pair<const char*, std::string> cases[] = {
        {"RTF", "{\\rtf1 Who? \\u20013?a\\u9731?{\\chftn}{\\footnote{\\chftn} n\\u20013? b?}\\par}"},
        {"OpenDocument", Odt("Who? \u4E2Da\u2603", " n\u4E2D b?")},
        {"Office Open XML", Docx("Who? \u4E2Da\u2603", " n\u4E2D b?")},
    };
    for (const auto& [name, bytes] : cases) {
        const LoadedText read = LoadText(bytes);
        ASSERT_FALSE(read.error.Failed()) << name << ": " << read.error.Message().toStdString();
        EXPECT_EQ(read.codes, "Who? ?a?1\r\n\r\n1 n? b?\r\n") << name;
        EXPECT_EQ(read.unmapped.at, (std::vector<std::size_t> {5, 7, 16})) << name;
    }
}

}  // namespace

namespace {

// `bytes` with every `from` in them changed to `to`, of the same length.
std::string Patched(std::string bytes, const std::string& from, const std::string& to)
{
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Every entry's flags in the list at the container's end marked "encrypted", as a ZIP file
// with a password has them.
std::string WithPassword(std::string bytes)
{
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4))
        bytes[at + 8] = static_cast<char>(bytes[at + 8] | 1);
    return bytes;
}

std::string DocxWithText(const std::string& text)
{
    return gdx::test::ZipBytes({
        // The first entry is stored as it is: its text can be changed in the container's bytes.
        {"word/document.xml",
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:body><w:p><w:r><w:t>" +
                text + "</w:t></w:r></w:p></w:body></w:document>"},
        {"[Content_Types].xml", "<Types/>"},
    });
}

// Containers LibreOffice opens are read, the first of two entries of one name taken; damaged
// and protected ones are refused with the reason, true to it.
TEST(DocumentReaders, TakeZipContainersAsWordProcessorsDo)
{
    const std::string good = DocxWithText("Chapter 3");
    std::string otherTime = good;
    otherTime[10] = static_cast<char>(otherTime[10] ^ 0x20);  // the first entry's own header: its time
    const std::string twice = gdx::test::ZipBytes({
        {"[Content_Types].xml", "<Types/>"},
        {"word/document.xmA",
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:body><w:p><w:r><w:t>first</w:t></w:r></w:p></w:body></w:document>"},
        {"word/document.xmB",
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:body><w:p><w:r><w:t>second</w:t></w:r></w:p></w:body></w:document>"},
    });
    const std::string duplicate = Patched(
        Patched(twice, "word/document.xmA", "word/document.xml"), "word/document.xmB", "word/document.xml");
    const struct Case {
        const char* name;
        std::string bytes;
        std::string codes;
        QString error;
        // clang-format off
    } cases[] = {
        {"as written", good, "Chapter 3\r\n", {}},
        {"an entry's own header differs from the list at the end", otherTime, "Chapter 3\r\n", {}},
        {"two entries of one name", duplicate, "first\r\n", {}},
        {"a changed character", Patched(good, "Chapter 3", "Chapter X"), {},
         QStringLiteral("The document is damaged (word/document.xml does not match its checksum).")},
        {"cut short", good.substr(0, good.size() / 2), {},
         QStringLiteral("The document is damaged (it is cut short: the list of its parts at its end is missing).")},
        {"a password on the ZIP file", WithPassword(good), {},
         QStringLiteral("The document is protected by a password.")},
        {"parts encrypted by the OpenDocument manifest, no mimetype entry",
         gdx::test::ZipBytes({{"META-INF/manifest.xml",
                               "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                               "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"},
                              {"content.xml", "\x93\x11garbled"}}),
         {}, QStringLiteral("The document is protected by a password.")},
        {"a spreadsheet",
         gdx::test::ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}),
         {},
         QStringLiteral("It seems to be an OpenDocument spreadsheet, not a text or a document that can be read.")},
    };
    // clang-format on
    for (const Case& c : cases) {
        const LoadedText read = LoadText(c.bytes);
        EXPECT_EQ(read.error.Message(), c.error) << c.name;
        EXPECT_EQ(read.codes, c.codes) << c.name;
    }
}

}  // namespace
