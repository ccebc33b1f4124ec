// SPDX-License-Identifier: GPL-3.0-or-later
// The images of a book become its pictures: a "_PIC" line where each stands, named from its
// file, the image kept with the text and put into the group file beside it. Tracking pixels,
// ornaments and everything outside the book are left out, never read.
#include "core/commands/command_insertion.h"
#include "formats/book/book_file.h"
#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/documents/images/book_images.h"
#include "formats/pictures/picture_load.h"
#include "formats/documents/document_readers.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>

using namespace gdx::fmt;
using gdx::test::ZipBytes;

namespace {

// The books in tests/formats/fixtures/books/pictures, made by make_books.sh there.
QString PicturesFixture(const char* name)
{
    return QStringLiteral(FORMATS_FIXTURES "/books/pictures/") + QString::fromLatin1(name);
}

std::string Bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// The text with a picture's line put at its end as the Insert Picture button puts it.
std::string WithPicture(const std::string& text, const QString& name)
{
    return text + gdx::InsertCommand(text, text.size(), gdx::Command::Picture, name.toStdString()) + "\r\n";
}

MonoPicture Picture(const QByteArray& bytes)
{
    const PictureResult made =
        PictureFromImageData(std::string_view(bytes.constData(), std::size_t(bytes.size())), {});
    EXPECT_FALSE(made.error.Failed()) << made.error.Message().toStdString();
    return made.picture;
}

QByteArray Png(int width, int height, int shift = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x * 7 + y * 3 + shift) % 5 < 2 ? 0xFF000000 : 0xFFFFFFFF);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

// An HTML page in a folder of its own, read as the editor opens it.
LoadedText OpenPage(const QString& folder, const QByteArray& body)
{
    const QString page = folder + QStringLiteral("/page.html");
    WriteFile(page, "<!DOCTYPE html><html><body>" + body + "</body></html>");
    return OpenText(Bytes(page), page);
}

TEST(BookPictures, EveryFormOfTheBookGivesItsTextWithThePictureLineAndThePicture)
{
    // Every form makes chapters of its headings. pandoc names the image file of each form in its own way
    // (file0.png in an EPUB book, rId20.png in a Word document, 0.png in an OpenDocument one); RTF names
    // none.
    std::string book =
        WithPicture("_CHA\r\n_TIL The Lamp\r\nThe keeper climbed the stair.\r\n", QStringLiteral("@"));
    book += "He lit the wick.\r\n_CHA\r\n_TIL The Sea\r\nThe sea was calm.\r\nThe boats came home.\r\n";
    // The word processors keep the space behind the picture's sentence.
    std::string document =
        WithPicture("_CHA\r\n_TIL The Lamp\r\nThe keeper climbed the stair.\r\n", QStringLiteral("@"));
    document += "He lit the wick. \r\n_CHA\r\n_TIL The Sea\r\nThe sea was calm.\r\nThe boats came home.\r\n";
    const struct {
        const char* file;
        const char* name;
        const std::string& text;
    } forms[] = {{"book.html", "lamp", book}, {"book.md", "lamp", book}, {"book-epub3.epub", "file0", book},
        {"book-epub2.epub", "file0", book}, {"book.docx", "rid20", document}, {"book.odt", "p0", document},
        {"book.rtf", "image", document}};
    const MonoPicture lamp = Picture(QByteArray::fromStdString(Bytes(PicturesFixture("lamp.png"))));
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        const QString path = PicturesFixture(form.file);
        const LoadedText loaded = OpenText(Bytes(path), path);
        ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
        std::string expected = form.text;
        expected.replace(expected.find('@'), 1, form.name);
        EXPECT_EQ(loaded.codes, expected);
        ASSERT_EQ(loaded.images.size(), 1u);
        EXPECT_EQ(loaded.images[0].name, QLatin1StringView(form.name));
        EXPECT_EQ(Picture(loaded.images[0].bytes), lamp);
        // The tracking pixel and the ornament that stands three times, each said once.
        ASSERT_EQ(loaded.notes.size(), 2) << loaded.notes.join(u'\n').toStdString();
        EXPECT_TRUE(loaded.notes[0].contains(QStringLiteral("smaller than 16 x 16 pixels (1 x 1)")));
        EXPECT_TRUE(loaded.notes[1].contains(QStringLiteral("stands 3 times, an ornament")));
    }
}

TEST(BookPictures, APictureInFrontOfAHeadingOrInsideItStandsAfterTheHeadingWhole)
{
    // heading.md: lamp.png alone just in front of the second heading (its frontispiece),
    // sea.png inside that heading. Every form makes chapters of its headings, and both
    // pictures open the second chapter.
    const struct {
        const char* file;
        const char* text;
        // clang-format off
    } forms[] = {
        {"heading.html", "_CHA\r\n_TIL The Lamp\r\nThe keeper climbed the stair.\r\n"
                         "_CHA\r\n_TIL The Sea\r\n_PIC lamp\r\n_PIC sea\r\nThe sea was calm.\r\n"},
        {"heading.epub", "_CHA\r\n_TIL The Lamp\r\nThe keeper climbed the stair.\r\n"
                         "_CHA\r\n_TIL The Sea\r\n_PIC file0\r\n_PIC file1\r\nThe sea was calm.\r\n"},
        {"heading.docx", "_CHA\r\n_TIL The Lamp\r\nThe keeper climbed the stair.\r\n"
                         "_CHA\r\n_TIL The Sea\r\n_PIC rid20\r\n_PIC rid23\r\nThe sea was calm.\r\n"},
        {"heading.odt", "_CHA\r\n_TIL The Lamp\r\nThe keeper climbed the stair.\r\n"
                        "_CHA\r\n_TIL The Sea\r\n_PIC p0\r\n_PIC p1\r\nThe sea was calm.\r\n"},
    };
    // clang-format on
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        const QString path = PicturesFixture(form.file);
        const LoadedText loaded = OpenText(Bytes(path), path);
        ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
        EXPECT_EQ(loaded.codes, form.text);
        EXPECT_EQ(loaded.images.size(), 2u);
    }
}

// A word processor's paragraph with a picture that floats beside it, anchored in the middle
// of a word, and one anchored before any of its text; then a picture that is a character of
// its line, right after a word.
std::string FloatingPictureDocument(bool odt)
{
    const std::string png = Png(40, 30).toStdString();
    const std::string sea = Png(40, 30, 1).toStdString();
    if (odt) {
        const std::string frame = "<draw:frame text:anchor-type=\"char\"><draw:image "
                                  "xlink:href=\"Pictures/lamp.png\"/></draw:frame>";
        return ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"Pictures/lamp.png", png},
            {"Pictures/sea.png", sea},
            {"content.xml",
                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><office:body><office:text>"
                "<text:p>Lorem ipsu" +
                    frame +
                    "m dolor<draw:frame "
                    "text:anchor-type=\"paragraph\"><draw:text-box/></draw:frame>es.</text:p>"
                    "<text:p>" +
                    frame +
                    "Sit amet.</text:p><text:p>ante ipsum<draw:frame "
                    "text:anchor-type=\"as-char\"><draw:image "
                    "xlink:href=\"Pictures/sea.png\"/></draw:frame> primis.</text:p>"
                    "</office:text></office:body></office:document-content>"}});
    }
    const std::string drawing =
        "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><pic:pic><pic:blipFill>"
        "<a:blip r:embed=\"rLamp\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
        "</wp:anchor></w:drawing></w:r>";
    std::string inlined = drawing;
    inlined.replace(inlined.find("rLamp"), 5, "rSea");
    for (const char* placement : {"<wp:anchor>", "</wp:anchor>"}) {
        std::string replaced = placement;
        replaced.replace(replaced.find("anchor"), 6, "inline");
        inlined.replace(inlined.find(placement), std::string_view(placement).size(), replaced);
    }
    const std::string image =
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\"/>";
    return ZipBytes(
        {{"[Content_Types].xml", "<Types/>"}, {"word/media/lamp.png", png}, {"word/media/sea.png", sea},
            {"word/_rels/document.xml.rels",
                "<Relationships><Relationship Id=\"rLamp\" Target=\"media/lamp.png\" " + image +
                    "<Relationship Id=\"rSea\" Target=\"media/sea.png\" " + image + "</Relationships>"},
            {"word/document.xml",
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>"
                "<w:p><w:r><w:t>Lorem ipsu</w:t></w:r>" +
                    drawing + "<w:r><w:t>m dolores.</w:t></w:r></w:p><w:p>" + drawing +
                    "<w:r><w:t>Sit amet.</w:t></w:r></w:p><w:p><w:r><w:t>ante ipsum</w:t></w:r>" + inlined +
                    "<w:r><w:t xml:space=\"preserve\"> primis.</w:t></w:r></w:p></w:body></w:document>"}});
}

TEST(BookPictures, AFloatingPictureInsideAParagraphStandsAfterItSoThatNoWordIsCut)
{
    for (const bool odt : {false, true}) {
        SCOPED_TRACE(odt ? "odt" : "docx");
        const LoadedText loaded =
            OpenText(FloatingPictureDocument(odt), odt ? QStringLiteral("f.odt") : QStringLiteral("f.docx"));
        ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
        ASSERT_EQ(loaded.images.size(), 2u);
        const std::string name = loaded.images[0].name.toStdString();
        const std::string sea = loaded.images[1].name.toStdString();
        EXPECT_EQ(loaded.codes,
            "Lorem ipsum dolores.\r\n_PIC " + name + "\r\n_PIC " + name +
                "\r\nSit amet.\r\nante ipsum primis.\r\n_PIC " + sea + "\r\n");
    }
}

TEST(BookPictures, APictureRightAfterAWordsLettersStandsAfterItsParagraph)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("lamp.png")), Png(40, 30));
    WriteFile(dir.filePath(QStringLiteral("sea.png")), Png(40, 30, 1));
    const LoadedText loaded = OpenPage(dir.path(),
        "<p>Lorem ipsu<img src='lamp.png'>m (<img src='sea.png'>) dolor.</p>"
        "<p>Click <img src='lamp.png'> here.</p>");
    EXPECT_EQ(
        loaded.codes, "Lorem ipsum () dolor.\r\n_PIC lamp\r\n_PIC sea\r\nClick\r\n_PIC lamp\r\nhere.\r\n");
}

TEST(BookPictures, APictureBelongsToTheChapterWhoseHeadingItStandsInFrontOf)
{
    const QByteArray a = "<img src='data:image/png;base64," + Png(30, 20, 1).toBase64() + "'>";
    const QByteArray b = "<img src='data:image/png;base64," + Png(30, 20, 2).toBase64() + "'>";
    const struct {
        QByteArray page;
        const char* text;
        // clang-format off
    } cases[] = {
        // Inside a heading, before, within or after its words, or all it holds.
        {"<h1>One</h1><p>x</p><h1>" + a + "Two</h1><p>y</p>",
            "_CHA\r\n_TIL One\r\nx\r\n_CHA\r\n_TIL Two\r\n_PIC image\r\ny\r\n"},
        {"<h1>One</h1><p>x</p><h1>The " + a + " Second " + b + "</h1><p>y</p>",
            "_CHA\r\n_TIL One\r\nx\r\n_CHA\r\n_TIL The Second\r\n_PIC image\r\n_PIC image1\r\ny\r\n"},
        {"<h1>One</h1><p>x</p><h1>" + a + "</h1><h1>Two</h1><p>y</p>",
            "_CHA\r\n_TIL One\r\nx\r\n_CHA\r\n_TIL Two\r\n_PIC image\r\ny\r\n"},
        // Nothing but pictures in front of the heading: they open its chapter, in their order.
        {"<h1>One</h1><p>x</p>" + a + b + "<h1>Two</h1><p>y</p>",
            "_CHA\r\n_TIL One\r\nx\r\n_CHA\r\n_TIL Two\r\n_PIC image\r\n_PIC image1\r\ny\r\n"},
        {a + "<h1>One</h1><p>x</p><h1>Two</h1>",
            "_CHA\r\n_TIL One\r\n_PIC image\r\nx\r\n_CHA\r\n_TIL Two\r\n"},
        // Text between the picture and the heading keeps the picture in its chapter.
        {"<h1>One</h1><p>x</p>" + a + "<p>z</p><h1>Two</h1><p>y</p>",
            "_CHA\r\n_TIL One\r\nx\r\n_PIC image\r\nz\r\n_CHA\r\n_TIL Two\r\ny\r\n"},
        // A heading that opens no chapter (below the chapters' level) moves nothing.
        {"<h1>One</h1><p>x</p>" + a + "<h2>Part</h2><h1>Two</h1>",
            "_CHA\r\n_TIL One\r\nx\r\n_PIC image\r\nPart\r\n_CHA\r\n_TIL Two\r\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.left(200).toStdString());
        const LoadedText loaded = LoadText("<!DOCTYPE html><body>" + c.page.toStdString() + "</body>");
        ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
        EXPECT_EQ(loaded.codes, c.text);
        EXPECT_EQ(loaded.chapters, 2);
    }
    // Text that only looks like a picture's line is the book's own: it stays where it stands,
    // and its replaced character's mark with it.
    const LoadedText look = LoadText(
        "<!DOCTYPE html><body><p>_PIC caf\xC3\xA9\xE2\x98\x83</p><h1>One</h1><p>x</p><h1>Two</h1></body>");
    EXPECT_EQ(look.codes, "_PIC caf\xE9?\r\n_CHA\r\n_TIL One\r\nx\r\n_CHA\r\n_TIL Two\r\n");
    ASSERT_EQ(look.unmapped.at.size(), 1u);
    EXPECT_EQ(look.codes[look.unmapped.at.front()], '?');
    // Without chapters, every picture stays where it stands, a heading's after the heading.
    const LoadedText plain = LoadText(
        "<!DOCTYPE html><body><h1>One</h1>" + a.toStdString() + "<h1>T" + b.toStdString() + "wo</h1></body>",
        InputFormat::Html, {}, ChapterMode::None);
    EXPECT_EQ(plain.codes, "One\r\n_PIC image\r\nTwo\r\n_PIC image1\r\n");
}

// An RTF document around its body.
std::string Rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}" + body.toStdString() + "}";
}

// A picture in hexadecimal, of the kind `kind` says (none when empty).
QByteArray PictGroup(const char* kind, const QByteArray& bytes)
{
    const QByteArray word = *kind ? "\\" + QByteArray(kind) : QByteArray();
    return "{\\pict" + word + "\\picw30\\pich20 " + bytes.toHex() + "}";
}

QByteArray Jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; x += 4)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, 0xFF000000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPG"));
    return bytes;
}

TEST(BookPictures, AnRtfDocumentsPngAndJpegPicturesBecomeItsPictures)
{
    const QByteArray png = Png(30, 20, 11);
    const QByteArray jpeg = Jpeg(40, 24);
    const QByteArray bin = "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}";
    const struct {
        QByteArray body;
        const char* text;
        int images;
        const char* note;  // what a note on a picture left out says, or nothing
        // clang-format off
    } cases[] = {
        // A picture right after a word's letters stands after the paragraph; one after a space
        // where it stands.
        {"A" + PictGroup("pngblip", png) + " B\\par C" + PictGroup("jpegblip", jpeg) + "\\par",
            "A B\r\n_PIC image\r\nC\r\n_PIC image1\r\n", 2, nullptr},
        {"A " + PictGroup("pngblip", png) + "B\\par", "A \r\n_PIC image\r\nB\r\n", 1, nullptr},
        // The same image twice is one picture; raw bytes after \bin as good as hexadecimal.
        {PictGroup("pngblip", png) + "\\par x\\par " + bin + "\\par",
            "_PIC image\r\nx\r\n_PIC image\r\n", 1, nullptr},
        // Word's picture for its own readers, and the drawing it keeps for older ones.
        {"{\\*\\shppict" + PictGroup("pngblip", png) + "}{\\nonshppict" + PictGroup("wmetafile8", "\x01\x02") +
                "}x\\par",
            "_PIC image\r\nx\r\n", 1, nullptr},
        {"a" + PictGroup("wmetafile8", "\x01\x02") + "b" + PictGroup("emfblip", "\x01") + "\\par",
            "ab\r\n", 0, "it is a drawing (a metafile)"},
        {"a" + PictGroup("", png) + "\\par", "a\r\n", 0, "does not say what kind of image"},
        // Not shown: hidden, in a footnote.
        {"a{\\v " + PictGroup("pngblip", png) + "}{\\footnote n" + PictGroup("pngblip", png) + "}\\par",
            "a\r\n\r\nn\r\n", 0, nullptr},
        // Decoded, it is no picture: a tracking pixel, data that is no image.
        {"a" + PictGroup("pngblip", Png(1, 1)) + PictGroup("jpegblip", "not a jpeg") + "\\par", "a\r\n", 0,
            "smaller than 16 x 16 pixels (1 x 1)"},
        {"a{\\pict\\pngblip\\bin" + QByteArray::number(kMaxBookImageBytes + 1) + " " +
                QByteArray(kMaxBookImageBytes + 1, 'x') + "}b\\par",
            "ab\r\n", 0, "larger than 16 MiB"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LoadedText loaded = LoadText(Rtf(c.body));
        ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
        EXPECT_EQ(loaded.codes, c.text);
        ASSERT_EQ(loaded.images.size(), std::size_t(c.images));
        if (c.images > 0) {
            EXPECT_EQ(Picture(loaded.images[0].bytes), Picture(png));
        }
        if (c.images > 1) {
            EXPECT_EQ(loaded.images[1].bytes, jpeg);
        }
        const QString notes = loaded.notes.join(u'\n');
        const QString said = c.note ? QString::fromLatin1(c.note) : QString();
        EXPECT_EQ(said.isEmpty(), notes.isEmpty()) << notes.toStdString();
        EXPECT_TRUE(notes.contains(said)) << notes.toStdString();
    }
    // Binary data said to run past the end of the document is read to its end, no further.
    const LoadedText cut = LoadText("{\\rtf1 a{\\pict\\pngblip\\bin999999 " + png.toStdString());
    EXPECT_TRUE(cut.error.Failed());
    EXPECT_TRUE(cut.images.empty());
}

TEST(BookPictures, NamesAreValidUniqueAndMadeFromTheFileName)
{
    const struct {
        const char* file;
        QSet<QString> taken;
        const char* name;
        // clang-format off
    } cases[] = {
        {"lamp", {}, "lamp"},
        {"Lamp Post", {}, "lamppost"},
        {"lighthouse-keeper", {}, "lighthou"},  // cut to 8 characters
        {"lighthouse-keeper", {"lighthou"}, "lightho1"},
        {"lighthouse-north", {"lighthou", "lightho1"}, "lightho2"},
        {"lamp", {"lamp"}, "lamp1"},
        {"1st-map", {}, "p1stmap"},  // a name starts with a letter
        {"2023", {}, "p2023"},
        {"0", {"p0"}, "p01"},
        {"_rule", {}, "p_rule"},
        {"\xC3\x9C" "ber die Br\xC3\xBC" "cke", {}, "uberdieb"},  // accents go, letters stay
        {"\xE7\x81\xAF\xE5\x8F\xB0", {}, "image"},               // nothing of it is a name
        {"", {}, "image"},
        {"image", {"image"}, "image1"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const QString name = PictureNameFor(QString::fromUtf8(c.file), c.taken);
        EXPECT_EQ(name, QLatin1StringView(c.name)) << c.file;
        EXPECT_TRUE(IsValidVarName(name)) << c.file;
    }
}

TEST(BookPictures, ImagesWhoseNamesCutAlikeGetNamesOfTheirOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("lighthouse-north.png")), Png(40, 30, 1));
    WriteFile(dir.filePath(QStringLiteral("lighthouse-south.png")), Png(40, 30, 2));
    const LoadedText loaded = OpenPage(dir.path(),
        "<p>North.</p><img src='lighthouse-north.png'>"
        "<p>South.</p><img src='lighthouse-south.png'>"
        "<p>North again.</p><img src='lighthouse-north.png'>");
    EXPECT_EQ(loaded.codes,
        "North.\r\n_PIC lighthou\r\nSouth.\r\n_PIC lightho1\r\nNorth again.\r\n_PIC lighthou\r\n");
    ASSERT_EQ(loaded.images.size(), 2u);
    EXPECT_EQ(loaded.images[0].name, QStringLiteral("lighthou"));
    EXPECT_EQ(loaded.images[1].name, QStringLiteral("lightho1"));
    EXPECT_NE(Picture(loaded.images[0].bytes), Picture(loaded.images[1].bytes));
}

TEST(BookPictures, TrackingPixelsSmallMarksAndOrnamentsAreLeftOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("pixel.gif")), Png(1, 1));  // its content tells what it is
    WriteFile(dir.filePath(QStringLiteral("rule.png")), Png(200, 15));
    WriteFile(dir.filePath(QStringLiteral("star.png")), Png(20, 20, 3));
    WriteFile(dir.filePath(QStringLiteral("twice.png")), Png(16, 16, 4));
    const LoadedText loaded = OpenPage(dir.path(),
        "<p>One <img src='pixel.gif'> two.</p><img src='rule.png'>"
        "<img src='star.png'><p>Three.</p><img src='star.png'><img src='twice.png'>"
        "<p>Four.</p><img src='star.png'><img src='twice.png'>"
        "<p>Snow \xE2\x98\x83.</p>");
    // An image twice is a picture twice; three times is an ornament, and its lines go. The
    // character the calculator lacks keeps its place in the text that is left.
    EXPECT_EQ(loaded.codes, "One two.\r\nThree.\r\n_PIC twice\r\nFour.\r\n_PIC twice\r\nSnow ?.\r\n");
    ASSERT_EQ(loaded.unmapped.at.size(), 1u);
    EXPECT_EQ(loaded.unmapped.at[0], loaded.codes.find('?'));
    ASSERT_EQ(loaded.images.size(), 1u);
    EXPECT_EQ(loaded.images[0].name, QStringLiteral("twice"));
    EXPECT_EQ(loaded.notes.size(), 3) << loaded.notes.join(u'\n').toStdString();
    EXPECT_TRUE(loaded.notes.join(u'\n').contains(
        QStringLiteral("rule.png left out: it is smaller than 16 x 16 pixels (200 x 15)")));
}

TEST(BookPictures, ManyImagesLeftOutAreCountedPastTheFirstFew)
{
    QByteArray page = "<!DOCTYPE html><p>Text.</p>";
    for (int height = 1; height <= kMaxImageNotes + 10; ++height)
        page += "<img src='data:image/png;base64," + Png(1, height).toBase64() + "'>";
    const LoadedText loaded = LoadText(page.toStdString());
    EXPECT_EQ(loaded.codes, "Text.\r\n");
    ASSERT_EQ(loaded.notes.size(), kMaxImageNotes + 1);
    EXPECT_EQ(loaded.notes.back(), QStringLiteral("10 more images left out"));
}

TEST(BookPictures, NothingOutsideTheBookIsEverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("book")));
    const QString book = dir.filePath(QStringLiteral("book"));
    const QString outside = dir.filePath(QStringLiteral("outside.png"));
    WriteFile(outside, Png(40, 30));  // readable, and never read
    ASSERT_TRUE(QFile::link(outside, book + QStringLiteral("/link.png")));
    const QByteArray small = Png(24, 24, 5);
    const QByteArray dataUri = "data:image/png;base64," + small.toBase64();
    // A data: reference larger than the budget is refused by its length, not decoded.
    const QByteArray tooLarge = "data:image/png;base64," + QByteArray(kMaxBookImageBytes / 3 * 4 + 8, 'A');
    const QString absolute = QDir::cleanPath(outside);
    const QByteArray page = "<p>One.</p><img src='http://127.0.0.1:9/lamp.png'>"
                            "<img src='https://example.com/lamp.png'>"
                            "<img src='file://" +
        absolute.toUtf8() +
        "'>"
        "<img src='" +
        absolute.toUtf8() +
        "'>"
        "<img src='../outside.png'><img src='link.png'><img src='//example.com/x.png'>"
        "<p>Two.</p><img src='" +
        dataUri + "'><img src='" + tooLarge + "'><p>Three.</p>";
    const LoadedText loaded = OpenPage(book, page);
    ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
    EXPECT_EQ(loaded.codes, "One.\r\nTwo.\r\n_PIC image\r\nThree.\r\n");
    ASSERT_EQ(loaded.images.size(), 1u);
    EXPECT_EQ(loaded.images[0].bytes, small);
    const QString notes = loaded.notes.join(u'\n');
    EXPECT_EQ(loaded.notes.size(), 8) << notes.toStdString();
    for (const char* said :
        {"http://127.0.0.1:9/lamp.png left out: it is not in the book, and nothing is fetched",
            "https://example.com/lamp.png left out: it is not in the book",
            "left out: it is outside the page's folder", "link.png left out: it is outside the page's folder",
            "larger than 16 MiB"})
        EXPECT_TRUE(notes.contains(QLatin1StringView(said))) << said << "\n" << notes.toStdString();
}

TEST(BookPictures, APageFromStandardInputKeepsOnlyTheImagesItHolds)
{
    const QByteArray image = Png(30, 20, 6);
    const std::string page = "<!DOCTYPE html><p>A</p><img src='lamp.png'><img src='data:image/png;base64," +
        image.toBase64().toStdString() + "'>";
    const LoadedText loaded = LoadText(page);
    EXPECT_EQ(loaded.codes, "A\r\n_PIC image\r\n");
    ASSERT_EQ(loaded.notes.size(), 1);
    EXPECT_TRUE(
        loaded.notes[0].contains(QStringLiteral("lamp.png left out: the page was not read from a folder")));
}

TEST(BookPictures, TheGroupFileHoldsTheTextAndTheBooksPictures)
{
    const QString path = PicturesFixture("book-epub3.epub");
    const LoadedText loaded = OpenText(Bytes(path), path);
    ASSERT_EQ(loaded.images.size(), 1u);
    QTemporaryDir empty;  // a picture folder without the picture: the book's own is taken
    ASSERT_TRUE(empty.isValid());
    const Book book = MakeBook(loaded.codes, QStringLiteral("lamp"), QStringLiteral("main"), empty.path(), {},
        &LoadPicture, &PictureFromImageData, loaded.images);
    ASSERT_FALSE(book.file.error.Failed()) << book.file.error.Message().toStdString();
    const CalcVarsRead read =
        ReadCalcVars(std::string_view(book.file.bytes.constData(), std::size_t(book.file.bytes.size())));
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    ASSERT_EQ(read.vars.size(), 2u);
    EXPECT_EQ(read.vars[0].name, QStringLiteral("lamp"));
    EXPECT_EQ(read.vars[0].type, 0x0B);
    EXPECT_EQ(read.vars[0].data, TextVarData(loaded.codes));
    EXPECT_EQ(read.vars[1].name, QStringLiteral("file0"));
    EXPECT_EQ(read.vars[1].type, kPicVarType);
    const PicParse picture = ParsePicVarData(read.vars[1].data);
    ASSERT_FALSE(picture.error.Failed()) << picture.error.Message().toStdString();
    EXPECT_EQ(picture.picture, Picture(QByteArray::fromStdString(Bytes(PicturesFixture("lamp.png")))));

    // A file of the picture's name in the picture folder takes the place of the book's own.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath(QStringLiteral("file0.png")), Png(30, 20, 7));
    const Book replaced = MakeBook(loaded.codes, QStringLiteral("lamp"), QStringLiteral("main"),
        folder.path(), {}, &LoadPicture, &PictureFromImageData, loaded.images);
    ASSERT_EQ(replaced.pictures.size(), 1u);
    EXPECT_EQ(replaced.pictures[0].picture, Picture(Png(30, 20, 7)));
}

// A reader of images that counts how often it is asked.
int decodes = 0;
PictureResult CountedPictureFromImageData(std::string_view bytes, const PictureSettings& settings)
{
    ++decodes;
    return PictureFromImageData(bytes, settings);
}

TEST(BookPictures, ExportTakesThePicturesReadingTheBookMadeInsteadOfDecodingThemAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = Png(300, 200, 12);
    // A large JPEG photograph is decoded reduced to the box it is made for: not kept decoded.
    const QByteArray photo = Jpeg(1200, 900);
    WriteFile(dir.filePath(QStringLiteral("drawing.png")), png);
    WriteFile(dir.filePath(QStringLiteral("photo.jpg")), photo);
    const LoadedText loaded = OpenPage(dir.path(), "<p>A</p><img src='drawing.png'><img src='photo.jpg'>");
    ASSERT_EQ(loaded.images.size(), 2u);
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const PictureSettings ti92 {CalcModel::TI92Plus, ScreenSize(CalcModel::TI92Plus), Dither::Diffuse};
    const struct {
        PictureSettings settings;
        int decodes;  // of the photograph alone, made for another box than reading made it for
    } cases[] = {{{}, 0}, {ti92, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decodes);
        decodes = 0;
        const Book book = MakeBook(loaded.codes, QStringLiteral("book"), QStringLiteral("main"), empty.path(),
            c.settings, &LoadPicture, &CountedPictureFromImageData, loaded.images);
        ASSERT_FALSE(book.file.error.Failed()) << book.file.error.Message().toStdString();
        EXPECT_EQ(decodes, c.decodes);
        // The same pictures as decoding them again gives.
        ASSERT_EQ(book.pictures.size(), 2u);
        EXPECT_EQ(book.pictures[0].picture,
            PictureFromImageData(std::string_view(png.constData(), std::size_t(png.size())), c.settings)
                .picture);
        EXPECT_EQ(book.pictures[1].picture,
            PictureFromImageData(std::string_view(photo.constData(), std::size_t(photo.size())), c.settings)
                .picture);
    }
}

TEST(BookPictures, ABookPictureNamedAsTheTextVariableTakesAFreeName)
{
    const QByteArray story = Png(30, 20, 8);
    const QByteArray other = Png(30, 20, 9);
    const struct {
        const char* fileInFolder;  // a picture the user made, or none
        std::vector<NamedImage> images;
        const char* text;  // the text variable as the file holds it
        const char* pictures;
        // clang-format off
    } cases[] = {
        {nullptr, {{"story", "a.png", story}}, "A\r\n_PIC story1\r\nB\r\n_PIC story1\r\n", "story1"},
        // A file of the free name in the folder would stand for the book's picture: passed over.
        {"story1.png", {{"story", "a.png", story}}, "A\r\n_PIC story2\r\nB\r\n_PIC story2\r\n", "story2"},
        // Another picture of the book has the name already.
        {nullptr, {{"story", "a.png", story}, {"story1", "b.png", other}},
            "A\r\n_PIC story2\r\nB\r\n_PIC story1\r\n", "story2 story1"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (c.fileInFolder)
            WriteFile(folder.filePath(QString::fromLatin1(c.fileInFolder)), Png(30, 20, 10));
        const std::string codes = c.images.size() > 1 ? "A\r\n_PIC story\r\nB\r\n_PIC story1\r\n"
                                                      : "A\r\n_PIC story\r\nB\r\n_PIC story\r\n";
        const Book book = MakeBook(codes, QStringLiteral("story"), QStringLiteral("main"), folder.path(), {},
            &LoadPicture, &PictureFromImageData, c.images);
        ASSERT_FALSE(book.file.error.Failed()) << book.file.error.Message().toStdString();
        const CalcVarsRead read =
            ReadCalcVars(std::string_view(book.file.bytes.constData(), std::size_t(book.file.bytes.size())));
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        ASSERT_EQ(read.vars.size(), c.images.size() + 1);
        EXPECT_EQ(read.vars[0].name, QStringLiteral("story"));
        EXPECT_EQ(read.vars[0].data, TextVarData(c.text));
        QStringList pictures;
        for (std::size_t i = 1; i < read.vars.size(); ++i)
            pictures << read.vars[i].name;
        EXPECT_EQ(pictures.join(u' '), QLatin1StringView(c.pictures));
        EXPECT_EQ(ParsePicVarData(read.vars[1].data).picture, Picture(story));
        EXPECT_TRUE(book.file.cutNotes.join(u'\n').contains(QStringLiteral("picture story is named")))
            << book.file.cutNotes.join(u'\n').toStdString();
    }
    // A picture the user made in the folder under the text variable's name is theirs to rename.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath(QStringLiteral("story.png")), other);
    const Book book = MakeBook("A\r\n_PIC story\r\n", QStringLiteral("story"), QStringLiteral("main"),
        folder.path(), {}, &LoadPicture, &PictureFromImageData, {{"story", "a.png", story}});
    EXPECT_TRUE(book.file.error.Message().contains(QStringLiteral("choose another name for the text")))
        << book.file.error.Message().toStdString();
}

}  // namespace
