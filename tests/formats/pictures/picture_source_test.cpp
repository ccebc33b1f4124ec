// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_convert.h"
#include "formats/pictures/picture_load.h"
#include "formats/pictures/picture_source.h"

#include "formats/book/book_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "library_files.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using gdx::fmt::FindPictureFile;
using gdx::fmt::FindPictureRefs;
using gdx::fmt::LoadPicture;
using gdx::fmt::PictureSettings;

namespace {

// A failed open leaves only this helper, since ASSERT_TRUE just returns from the function it
// stands in; the calling test goes on. The bytes are on disk once Touch returns, because the QFile
// is flushed and closed as it goes out of scope.
void Touch(const QDir& dir, const QString& name, const QByteArray& bytes = "x")
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(FindPictureRefs, NamesEachPictureOnceInLowerCase)
{
    const auto refs = FindPictureRefs("_CHA\r\n_TIL One\r\n_PIC Lamp\r\ntext _PIC not\r\n_PIC map_2\r\n"
                                      "_PIC lamp\r\n_PICx\r\n_PIC LAMP");
    EXPECT_FALSE(refs.error.Failed()) << refs.error.Message().toStdString();
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(refs.refs.size(), 2u);
    EXPECT_EQ(refs.refs[0].name, u"lamp");
    EXPECT_EQ(refs.refs[0].line, 3u);
    EXPECT_EQ(refs.refs[1].name, u"map_2");
    EXPECT_EQ(refs.refs[1].line, 5u);
}

TEST(FindPictureRefs, InvalidNameIsRefusedWithItsLine)
{
    // Refused in turn: an empty name, a digit in front, a name of ten letters, a space inside and
    // a hyphen. The texts also mix CR LF, LF and lone CR, each of which has to count as one line
    // end for the number to be right.
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"a\r\n_PIC \r\n", "line 2:"},
        {"a\nb\n_PIC 2lamp\n", "line 3:"},
        {"_PIC lighthouse", "line 1:"},
        {"x\r\n_PIC lamp post\r\n", "line 2:"},
        {"x\r_PIC lamp-1\r", "line 2:"},
    };
    for (const Case& c : cases) {
        const auto refs = FindPictureRefs(c.text);
        EXPECT_EQ(refs.error.kind, gdx::fmt::Failure::Kind::Invalid) << c.text;
        EXPECT_TRUE(refs.error.reason.startsWith(QString::fromLatin1(c.line)))
            << c.text << ": " << refs.error.Message().toStdString();
    }
}

TEST(FindPictureFile, ComparesNamesWithoutCaseAndTakesTheFirstSuffix)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    Touch(dir, QStringLiteral("Lamp.PNG"));
    Touch(dir, QStringLiteral("lamp.gif"));
    Touch(dir, QStringLiteral("map.9xi"));
    Touch(dir, QStringLiteral("sea.txt"));
    Touch(dir, QStringLiteral("lamppost.png"));
    // Both Lamp.PNG and lamp.gif fit the name; png goes before gif. The path comes back in the
    // spelling on disk, not in that of the name asked for.
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("lamp")), dir.filePath(QStringLiteral("Lamp.PNG")));
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("map")), dir.filePath(QStringLiteral("map.9xi")));
    // The name fits, but txt is no picture suffix.
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("sea")), QString());
    // The whole name in front of the suffix must match: "lampp" is merely the beginning of
    // lamppost.png.
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("lampp")), QString());
}

TEST(LoadPicture, TakesACalculatorPictureAsItIs)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // A TI-92 Plus picture larger than the TI-89 screen stays as it is.
    const auto pic = testlib::PictureFromRows({"#.........", ".........#"});
    // The one dark pixel sits in the last column and row, so that cropping or shrinking the
    // picture would lose or move it and fail the comparison.
    gdx::fmt::MonoPicture big = gdx::fmt::MonoPicture::Blank(240, 128);
    big.SetDark(239, 127);
    for (const auto& [name, picture] :
        {std::pair {QStringLiteral("small.89i"), pic}, {QStringLiteral("big.9xi"), big}}) {
        // The calculator model has to go with the suffix the file gets: TI89 for .89i, TI92Plus
        // for .9xi.
        const auto file = gdx::fmt::BuildCalcVarsFile(
            name.endsWith(u"89i") ? gdx::fmt::CalcModel::TI89 : gdx::fmt::CalcModel::TI92Plus,
            {{QStringLiteral("p"), gdx::fmt::kPicVarType, gdx::fmt::PicVarData(picture)}});
        Touch(dir, name, file.bytes);
        const auto loaded = LoadPicture(dir.filePath(name), PictureSettings {});
        ASSERT_FALSE(loaded.error.Failed()) << loaded.error.Message().toStdString();
        EXPECT_EQ(loaded.picture, picture);
    }
}

TEST(LoadPicture, ReadsTheImageFormatsAndSaysWhyItCannot)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    // A 40x40 black corner becomes 20x20 after halving, so pixel (0, 0) stays dark whatever
    // smoothing or JPEG loss does to the edges of the square. A single black pixel could be
    // averaged away.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // Qt writes every one of these formats but GIF, which comes as a fixture with the same mark.
    QFile::copy(QStringLiteral(PICTURE_FIXTURES "/mark.gif"), dir.filePath(QStringLiteral("mark.gif")));
    for (const char* suffix : {"png", "jpg", "gif", "bmp", "pbm", "pgm", "ppm"}) {
        const QString path = dir.filePath(QStringLiteral("mark.") + QString::fromLatin1(suffix));
        // The copied GIF exists already, so save is not tried for it. If the copy failed, save is
        // tried, and its failure stops the test with the suffix named.
        ASSERT_TRUE(QFile::exists(path) || image.save(path)) << suffix;
        const auto loaded = LoadPicture(path, PictureSettings {});
        ASSERT_FALSE(loaded.error.Failed()) << suffix << ": " << loaded.error.Message().toStdString();
        // 320x200 is halved to fit the default size of 160x100.
        EXPECT_EQ(loaded.picture.width, 160) << suffix;
        EXPECT_EQ(loaded.picture.height, 100) << suffix;
        EXPECT_TRUE(loaded.picture.IsDark(0, 0)) << suffix;
        // The far corner was white; together with the dark corner this tells a right picture from
        // an inverted or a uniform one.
        EXPECT_FALSE(loaded.picture.IsDark(159, 99)) << suffix;
    }
    // Three ways to fail: contents that belie the suffix, a calculator file that ends after its
    // signature, and a file that does not exist.
    Touch(dir, QStringLiteral("broken.png"), "not a png at all");
    Touch(dir, QStringLiteral("broken.89i"), "**TI89**");
    for (const char* name : {"broken.png", "broken.89i", "absent.png"})
        EXPECT_TRUE(LoadPicture(dir.filePath(QString::fromLatin1(name)), PictureSettings {}).error.Failed())
            << name;
}

namespace {

// Soft shapes and noise, as a photograph has: no two neighbouring rows alike.
QImage Photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 keeps one 32-bit QRgb per pixel, which is what makes this cast valid.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A ramp across, a weaker one down and noise of 0 to 30, kept to a byte. In a 300x200
            // image, pixel (150, 100) gets 127 + 48 + 7 = 182; the pixel below it has noise 18 and
            // gets 193.
            const int v = (x * 255 / w + y * 97 / h + (x * 7919 + y * 104729) % 31) & 0xFF;
            line[x] = qRgb(v, 255 - v, (v * 3) & 0xFF);
        }
    }
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that returns
    // a value.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QByteArray FixtureBytes(const char* name)
{
    QFile f(QStringLiteral(PICTURE_FIXTURES "/") + QString::fromLatin1(name));
    // An unreadable fixture gives an empty array, which the size check in
    // ACutImageIsRefusedAsDamaged catches.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

gdx::fmt::PictureResult FromBytes(const QByteArray& bytes)
{
    return gdx::fmt::PictureFromImageData(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), PictureSettings {});
}

}  // namespace

// Qt's readers fill a cut image with black or white; each format is refused instead.
TEST(LoadPicture, ACutImageIsRefusedAsDamaged)
{
    const QImage photo = Photo(300, 200);
    struct Case {
        const char* format;
        QByteArray whole;
    } cases[] = {
        {"jpg", Encoded(photo, "jpg")},
        {"gif", FixtureBytes("mark.gif")},
        {"bmp", Encoded(photo, "bmp")},
        {"png", Encoded(photo, "png")},
        {"pbm", Encoded(photo, "pbm")},
        {"pgm", Encoded(photo, "pgm")},
        {"ppm", Encoded(photo, "ppm")},
        {"ppm as text", "P3\n# two by two\n2 2\n255\n255 0 0  0 255 0\n0 0 255  9 9 9\n"},
        {"pbm as text", "P1\n4 3\n1 0 0 1\n0 1 1 0\n1 0 # a comment\n0 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_GT(c.whole.size(), 20);
        const auto whole = FromBytes(c.whole);
        // The whole image must load first; otherwise a refusal of its cut copy would prove nothing
        // about the cut.
        EXPECT_FALSE(whole.error.Failed()) << whole.error.Message().toStdString();
        // The text PBM has 43 bytes, so it is cut at 14 and 28: after the first row, with 4 of 12
        // samples, and just behind the # of the comment, with 10 of 12.
        for (const qsizetype cut : {c.whole.size() / 3, c.whole.size() * 2 / 3}) {
            const auto loaded = FromBytes(c.whole.left(cut));
            EXPECT_TRUE(loaded.error.reason.startsWith(u"the image is damaged ("))
                << cut << ": " << loaded.error.Message().toStdString();
        }
    }
}

// The length of a text chunk claims 2 GB: refused from the structure, before libpng
// allocates it (which took 1.8 GB and 8 s).
TEST(LoadPicture, AChunkLongerThanTheFileIsRefusedAtOnce)
{
    QByteArray png = Encoded(Photo(8, 8), "png");
    // The length field is big-endian: 0x7FFFFF00, or 2147483392 bytes, with 157 behind it. The
    // explicit 15 (4 of length, 4 of type, 7 of "Comment") is needed because the literal holds a
    // zero byte, at which a plain conversion would stop.
    const QByteArray text = QByteArray("\x7F\xFF\xFF\x00tEXtComment", 15) + QByteArray(150, 'x');
    // The signature takes 8 bytes and IHDR 25 (length 4, type 4, data 13, checksum 4), so offset
    // 33 is a chunk boundary.
    png.insert(33, text);  // after the signature and IHDR
    QElapsedTimer timer;
    timer.start();
    const auto loaded = FromBytes(png);
    EXPECT_EQ(loaded.error.reason, u"the image is damaged (a chunk is longer than the rest of the file)");
    EXPECT_LT(timer.elapsed(), 1000);
}

// A large image is reduced without Qt's thread pool; the result matches Qt's own smooth
// scaling (first to a size Qt scales on this thread) but for a few pixels on the edges of
// shapes.
TEST(ImageToPicture, ALargeImageIsReducedAsQtWould)
{
    // One size is limited by the width of the 160x100 box, the other by its height.
    for (const QSize size : {QSize(1200, 700), QSize(701, 1333)}) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const int dx = x - size.width() / 3, dy = y - size.height() / 2;
                // A dark disc of a quarter of the height in radius (175 pixels at 700) on a
                // slanting ramp, giving the threshold both a sharp edge and a gradual one to
                // cross.
                const int v = dx * dx + dy * dy < size.height() * size.height() / 16
                    ? 30
                    : (x + 2 * y) * 255 / (size.width() + 2 * size.height());
                image.setPixel(x, y, qRgb(v, (v * 2) % 256, 255 - v));
            }
        const QSize target = gdx::fmt::FitSize(size, {160, 100});
        const QImage byQt = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto ours = gdx::fmt::ImageToPicture(image, {160, 100}, gdx::fmt::Dither::Threshold);
        // This image has the target size already, so the two results differ through the reduction
        // and not through the threshold.
        const auto theirs = gdx::fmt::ImageToPicture(byQt, {160, 100}, gdx::fmt::Dither::Threshold);
        ASSERT_FALSE(ours.error.Failed());
        // Checked before the loops, which use the target size for their coordinates.
        ASSERT_EQ(QSize(ours.picture.width, ours.picture.height), target);
        int differ = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                differ += ours.picture.IsDark(x, y) != theirs.picture.IsDark(x, y);
        // Less than one differing pixel per row on average: at 100 rows, no more than 99.
        EXPECT_LT(differ, target.height()) << size.width();
        // Transparency lies on white: a transparent image is all white.
        QImage transparent(size, QImage::Format_ARGB32);
        // The hidden colour is black, so ignoring alpha would turn the picture dark instead of
        // white.
        transparent.fill(qRgba(0, 0, 0, 0));
        const auto clear = gdx::fmt::ImageToPicture(transparent, {160, 100}, gdx::fmt::Dither::Threshold);
        EXPECT_EQ(clear.picture, gdx::fmt::MonoPicture::Blank(target.width(), target.height()));
    }
}

TEST(LookUpPicture, PassesOverFifosAndLinksToThemAndReadsNone)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // Opening a FIFO to read normally waits for a writer, and none ever comes here: a lookup that
    // opened it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("lamp.png")).constData(), 0644), 0);
    // The first argument is the target, the second the new link: sea.png leads to the FIFO.
    ASSERT_TRUE(QFile::link(dir.filePath("lamp.png"), dir.filePath("sea.png")));
    // One byte is no JPEG, yet the lookup has to return this file: it goes by name and kind, not
    // by contents.
    Touch(dir, QStringLiteral("sea.jpg"), "x");
    const auto lamp = gdx::fmt::LookUpPicture(dir.path(), QStringLiteral("lamp"));
    EXPECT_EQ(lamp.path, QString());
    EXPECT_EQ(lamp.skipped, QStringList {"lamp.png (not a file: a FIFO, device or socket)"});
    const auto sea = gdx::fmt::LookUpPicture(dir.path(), QStringLiteral("sea"));
    EXPECT_EQ(sea.path, dir.filePath("sea.jpg"));
    EXPECT_EQ(sea.skipped, QStringList {"sea.png (not a file: a FIFO, device or socket)"});
    // Named directly, the FIFO is refused without waiting for a writer.
    for (const char* name : {"lamp.png", "sea.png"})
        EXPECT_EQ(LoadPicture(dir.filePath(QString::fromLatin1(name)), PictureSettings {}).error.reason,
            u"it is a FIFO, not a picture file")
            << name;
    // /dev/zero has no end, so the refusal has to come before any attempt to read it whole.
    EXPECT_EQ(LoadPicture(QStringLiteral("/dev/zero"), PictureSettings {}).error.reason,
        u"it is a device, not a picture file");
    // The book names the passed-over file when nothing else is found.
    const auto book = gdx::fmt::LoadBookPictures(
        {{QStringLiteral("lamp"), 3}}, dir.path(), PictureSettings {}, &LoadPicture);
    EXPECT_TRUE(book.error.reason.endsWith(u"; skipped lamp.png (not a file: a FIFO, device or socket)"))
        << book.error.Message().toStdString();
}
