// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit making pictures and group files, run as a user would.
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"
#include "tests/cli/test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using gdx::cli::test::Entries;
using gdx::cli::test::FileBytes;
using gdx::cli::test::RunTool;
using gdx::cli::test::ToolRun;
using gdx::cli::test::WriteFile;

namespace {

// The tool run in `folder`, where it looks for pictures when the text comes on standard input.
ToolRun RunIn(const QString& folder, const QStringList& arguments, const QByteArray& input = {})
{
    // RunTool takes the folder last; here it comes first, so that the input can be left out and
    // defaults to nothing on standard input.
    return RunTool(arguments, input, folder);
}

// White with a black square in the top left quarter.
QImage Marked(int w, int h)
{
    // Halves are rounded down, so Marked(1000, 1000) is black for x and y from 0 to 499. From 2 x
    // 2 up, the first pixel is black and the last one white, which is what the tests look at after
    // scaling.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Reads the pixels back out of a variable. A parse error is an EXPECT and not an ASSERT because
// ASSERT needs a function returning void; the test is marked as failed and goes on with whatever
// picture the parser gave.
gdx::fmt::MonoPicture PictureOf(const gdx::fmt::CalcVar& var)
{
    const auto parsed = gdx::fmt::ParsePicVarData(var.data);
    EXPECT_FALSE(parsed.error.Failed()) << parsed.error.Message().toStdString();
    return parsed.picture;
}

// A book folder: a text naming two pictures, a PNG and a TI-92 Plus picture.
class BookFolder : public ::testing::Test {
protected:
    // The text names the lamp twice, as "Lamp" and "lamp", with the map in between. A group made
    // from it must therefore fold case, drop the repeat and keep the order of first naming: lamp,
    // then map.
    void SetUp() override
    {
        WriteFile(dir.filePath("book.txt"),
            "_CHA\r\n_TIL Lamps\r\n_PIC Lamp\r\nA lamp.\r\n_PIC map\r\n_PIC lamp\r\n");
        // The ending is in capitals while the text gives a bare name, so the search has to match
        // endings without regard to case. QImage picks PNG from the same ending.
        ASSERT_TRUE(Marked(640, 400).save(dir.filePath("lamp.PNG")));
        // The only dark pixel is the last one, at column 11 of row 2. A reader that lost the bits
        // past the first byte of a row, or the last row, would lose it.
        gdx::fmt::MonoPicture map = gdx::fmt::MonoPicture::Blank(12, 3);
        map.SetDark(11, 2);
        const auto file = gdx::fmt::BuildCalcVarsFile(
            gdx::fmt::CalcModel::TI92Plus, {{"m", gdx::fmt::kPicVarType, gdx::fmt::PicVarData(map)}});
        WriteFile(dir.filePath("map.9xi"), file.bytes);
    }
    // Each test gets a fixture object of its own, and the folder is deleted with it, so tests may
    // rename or overwrite these files freely.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(BookFolder, GroupHoldsTheTextAndEachPictureOnce)
{
    struct Case {
        const char* to;
        gdx::fmt::CalcModel model;
        // The size the 640 x 400 lamp must shrink to while keeping its shape. On the TI-89's 160 x
        // 100 it is a quarter each way. On the TI-92 Plus's 240 x 128 the height decides: 128 /
        // 400 is 0.32, and 640 * 0.32 is 204.8, rounded to 205.
        QSize lamp;
        // clang-format off
    } cases[] = {
        {"89g", gdx::fmt::CalcModel::TI89, {160, 100}}, {"9xg", gdx::fmt::CalcModel::TI92Plus, {205, 128}}};
    for (const Case& c : cases) {
        const QString out = dir.filePath(QStringLiteral("book.") + c.to);
        // The text is given by its bare name with its folder as the current one, which is why the
        // statistics checked below show the pictures under "./".
        const ToolRun run = RunIn(dir.path(), {"--to", c.to, "--stats", "-o", out, "book.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto read = gdx::fmt::ReadCalcVarsFile(out);
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        EXPECT_EQ(read.model, c.model);
        // Three _PIC lines, but only two pictures beside the text. The count is an ASSERT because
        // the lines below index the variables.
        ASSERT_EQ(read.vars.size(), 3u);
        EXPECT_EQ(read.vars[0].name, "book");
        EXPECT_EQ(read.vars[0].type, 0x0B);
        EXPECT_EQ(read.vars[1].name, "lamp");
        const auto lamp = PictureOf(read.vars[1]);
        EXPECT_EQ(QSize(lamp.width, lamp.height), c.lamp);
        // One dark and one white corner together show that scaling neither inverted the picture
        // nor turned it upside down.
        EXPECT_TRUE(lamp.IsDark(0, 0));
        EXPECT_FALSE(lamp.IsDark(lamp.width - 1, lamp.height - 1));
        // The calculator picture goes in as it is, whichever calculator the group is for.
        EXPECT_EQ(read.vars[2].name, "map");
        const auto map = PictureOf(read.vars[2]);
        EXPECT_EQ(QSize(map.width, map.height), QSize(12, 3));
        EXPECT_TRUE(map.IsDark(11, 2));
        const QString err = QString::fromLocal8Bit(run.err);
        // The line end belongs to the check: a text split over "book1, book2" would not match.
        EXPECT_TRUE(err.contains("text variables: book\n")) << run.err.toStdString();
        // The variable is called lamp, but the file is shown as it is spelled on disk, lamp.PNG.
        // The size is worked out from the scaled picture, not from the 640 x 400 original.
        EXPECT_TRUE(err.contains(QStringLiteral("picture lamp: %1, %2 bytes\n")
                                     .arg(QDir::toNativeSeparators("./lamp.PNG"))
                                     .arg(gdx::fmt::PicVarSize(lamp.width, lamp.height))))
            << run.err.toStdString();
        // Twelve pixels take two bytes a row, so the three rows account for 6 of the 13 bytes; the
        // rest is the same for a picture of any size.
        EXPECT_TRUE(err.contains("picture map: ./map.9xi, 13 bytes\n")) << run.err.toStdString();
    }
    // clang-format on
}

// A picture set on its own in the Pictures window has its settings beside it; the group
// takes them over the options, and a sidecar that is no sidecar is named and passed over.
TEST_F(BookFolder, PictureKeepsItsOwnSettingsFromItsSidecar)
{
    struct Case {
        const char* name;
        QByteArray sidecar;
        // The sidecar's width and height are a box to fit into, not the final size: 640 x 400 in
        // 80 x 60 is an eighth each way, 80 x 50. An ignored sidecar leaves the TI-89's usual 160
        // x 100.
        QSize lamp;
        // Part of the message expected on standard error, or null where the sidecar is accepted
        // and the tool must say nothing at all.
        const char* note;
        // clang-format off
    } cases[] = {
        {"its own size", "width=80\nheight=60\ndither=thin-lines\n", {80, 50}, nullptr},
        {"garbage", QByteArray(3000, '\x01'), {160, 100}, "lamp.gdxpic is ignored: larger than 1024 bytes"},
        {"out of range", "width=800\nheight=60\ndither=auto\n", {160, 100}, "lamp.gdxpic is ignored"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each round replaces the sidecar of the round before, and book.89g is written over as
        // well, so the cases do not depend on one another.
        WriteFile(dir.filePath("lamp.gdxpic"), c.sidecar);
        // Without --stats a good run prints nothing, so standard error can be compared with empty.
        // The exit code stays 0 for a bad sidecar too: it costs the picture its settings, not the
        // run.
        const ToolRun run = RunIn(dir.path(), {"--to", "89g", "-o", "book.89g", "book.txt"});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err.toStdString();
        const auto read = gdx::fmt::ReadCalcVarsFile(dir.filePath("book.89g"));
        ASSERT_EQ(read.vars.size(), 3u) << c.name;
        const auto lamp = PictureOf(read.vars[1]);
        EXPECT_EQ(QSize(lamp.width, lamp.height), c.lamp) << c.name;
        if (c.note)
            EXPECT_TRUE(QString::fromLocal8Bit(run.err).contains(QLatin1StringView(c.note)))
                << c.name << ": " << run.err.toStdString();
        else
            EXPECT_EQ(run.err, QByteArray()) << c.name;
    }
}

TEST_F(BookFolder, PicturesAreLookedForWhereTheyAreSaidToBe)
{
    QTemporaryDir elsewhere;
    // The pictures are moved, not copied. With none left beside book.txt, the first run can find
    // them only through --pictures.
    ASSERT_TRUE(QFile::rename(dir.filePath("lamp.PNG"), elsewhere.filePath("lamp.png")));
    // The new name has capitals in both the name and the ending, while the text says "map":
    // calculator pictures are matched without regard to case too.
    ASSERT_TRUE(QFile::rename(dir.filePath("map.9xi"), elsewhere.filePath("Map.9XI")));
    const QByteArray text = FileBytes(dir.filePath("book.txt"));
    // --pictures; then standard input, looked for in the current folder.
    const ToolRun given =
        RunIn(dir.path(), {"--to", "89g", "--pictures", elsewhere.path(), "-o", "a.89g", "book.txt"});
    EXPECT_EQ(given.exitCode, 0) << given.err.toStdString();
    // The current folder is now the one with the pictures, so the output needs its full path to
    // land beside a.89g.
    const ToolRun piped = RunIn(elsewhere.path(), {"--to", "89g", "-o", dir.filePath("b.89g")}, text);
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    // Only the sizes are compared. A group's text variable is named after the output file unless
    // --name is given, a in one and b in the other, so the bytes differ even when the contents
    // agree.
    EXPECT_EQ(FileBytes(dir.filePath("a.89g")).size(), FileBytes(dir.filePath("b.89g")).size());
    EXPECT_EQ(gdx::fmt::ReadCalcVarsFile(dir.filePath("b.89g")).vars.size(), 3u);
}

TEST_F(BookFolder, RefusalsSayOneLineAndLeaveTheOutputAlone)
{
    // Has the signature of a GIF and no image after it: the search finds the file by name, and the
    // failure comes only when it is read.
    WriteFile(dir.filePath("broken.gif"), "GIF89a but nothing after");
    struct Case {
        QByteArray text;
        // Options put after the input file, for the case that needs a clash of names.
        QStringList extra;
        QString says;  // a part of the one line
        // clang-format off
    } cases[] = {
        // A line is named after the file it is in.
        {"one\r\n_PIC sea\r\n", {}, QStringLiteral("glimmerdex-fit: Cannot open %1: line 2: picture sea not found in %2").arg(dir.filePath("in.txt"), QDir::toNativeSeparators(dir.path()))},
        {"_PIC lamp post\r\n", {}, QStringLiteral("glimmerdex-fit: Cannot open %1: line 1: \"lamp post\" is not a valid picture name").arg(dir.filePath("in.txt"))},
        {"a\r\nb\r\n_PIC broken\r\n", {}, QStringLiteral("Cannot read %1: ").arg(QDir::toNativeSeparators(dir.filePath("broken.gif")))},
        {"_PIC lamp\r\n", {"--name", "lamp"}, QStringLiteral("the picture lamp has the name of the text variable")},
    };
    // clang-format on
    const QString out = dir.filePath("keep.89g");
    for (const Case& c : cases) {
        WriteFile(dir.filePath("in.txt"), c.text);
        // Written afresh before each run, so that a case that damaged the file cannot affect the
        // next one.
        WriteFile(out, "old bytes");
        const ToolRun run =
            RunIn(dir.path(), QStringList {"--to", "89g", "-o", out, dir.filePath("in.txt")} + c.extra);
        EXPECT_EQ(run.exitCode, 1) << c.text.toStdString();
        // One line end means one message, with no second line of detail or statistics.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(run.err).contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(FileBytes(out), "old bytes");
        // Nor may a failed run leave a group named after the input instead of the one asked for.
        EXPECT_FALSE(QFile::exists(dir.filePath("in.89g")));
    }
    // A new file is not left behind either, nor a temporary one.
    const QStringList before = Entries(dir.path());
    // in.txt still holds the text of the last case, "_PIC lamp", so --name lamp clashes again,
    // this time with no output file there beforehand.
    const ToolRun run = RunIn(dir.path(), {"--to", "9xg", "-o", "new.9xg", "in.txt", "--name", "lamp"});
    EXPECT_EQ(run.exitCode, 1);
    // Comparing the whole listing catches a leftover under any name, not just new.9xg.
    EXPECT_EQ(Entries(dir.path()), before);
}

TEST(PictureTool, OneImageBecomesOnePictureFile)
{
    QTemporaryDir dir;
    // The capital and the space in this name must not reach the variable, which is named after the
    // output file or by --name.
    ASSERT_TRUE(Marked(1000, 1000).save(dir.filePath("Photo 1.jpg")));
    struct Case {
        QStringList arguments;
        const char* output;
        const char* name;
        // The square image is held by the shorter side of its box: 100 on the TI-89, 128 on the
        // TI-92 Plus, 50 in 80x50.
        QSize size;
        // clang-format off
    } cases[] = {
        {{"--to", "89i"}, "photo.89i", "photo", {100, 100}},
        {{"--to", "9xi", "--name", "lamp"}, "x.9xi", "lamp", {128, 128}},
        {{"--to", "9xi", "--picture-size", "80x50"}, "small.9xi", "small", {50, 50}},
        {{"--to", "89i", "--picture-size", "1x1", "--dither", "threshold"}, "dot.89i", "dot", {1, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QString out = dir.filePath(c.output);
        const ToolRun run =
            RunIn(dir.path(), c.arguments + QStringList {"--stats", "-o", out, "Photo 1.jpg"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto read = gdx::fmt::ReadCalcVarsFile(out);
        ASSERT_EQ(read.vars.size(), 1u) << read.error.Message().toStdString();
        EXPECT_EQ(read.vars[0].name, c.name);
        EXPECT_EQ(read.vars[0].type, gdx::fmt::kPicVarType);
        const auto picture = PictureOf(read.vars[0]);
        EXPECT_EQ(QSize(picture.width, picture.height), c.size) << c.output;
        // One pixel is the whole image's average: three quarters white.
        EXPECT_EQ(picture.IsDark(0, 0), c.size.width() > 1) << c.output;
        // The whole of standard error is compared, so a warning or a second line fails the case as
        // surely as a wrong size does.
        EXPECT_EQ(run.err.toStdString(),
            std::string("picture ") + c.name + ": Photo 1.jpg, " +
                std::to_string(gdx::fmt::PicVarSize(c.size.width(), c.size.height())) + " bytes\n");
    }
    // From standard input too.
    const ToolRun piped =
        RunIn(dir.path(), {"--to", "89i", "-o", "in.89i"}, FileBytes(dir.filePath("Photo 1.jpg")));
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(gdx::fmt::ReadCalcVarsFile(dir.filePath("in.89i")).vars.size(), 1u);
    // Not an image: one line naming it, no file.
    const ToolRun text = RunIn(dir.path(), {"--to", "89i", "-o", "no.89i"}, "just words");
    EXPECT_EQ(text.exitCode, 1);
    // With no file to name, the message says "standard input" in its place.
    EXPECT_TRUE(text.err.startsWith("glimmerdex-fit: Cannot read standard input: "))
        << text.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("no.89i")));
}

TEST(PictureTool, DitherChoicesGiveDifferentPictures)
{
    QTemporaryDir dir;
    // The ramp is exactly the TI-89's screen size, so no scaling blurs it. The grey runs from 0 at
    // x = 0 to 255 at x = 159 and passes the middle between x = 79 (126) and x = 80 (128).
    QImage ramp(160, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            ramp.setPixel(x, y, qRgb(x * 255 / 159, x * 255 / 159, x * 255 / 159));
    ASSERT_TRUE(ramp.save(dir.filePath("ramp.png")));
    QByteArray outputs[4];
    const char* choices[] = {"auto", "threshold", "diffuse", "thin-lines"};
    for (int i = 0; i < 4; ++i) {
        // The same output name each round gives the variable the same name, so files differ only
        // where the pictures do.
        const ToolRun run =
            RunIn(dir.path(), {"--to", "89i", "--dither", choices[i], "-o", "r.89i", "ramp.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        outputs[i] = FileBytes(dir.filePath("r.89i"));
    }
    EXPECT_NE(outputs[1], outputs[2]);
    EXPECT_EQ(outputs[0], outputs[2]);  // a grey ramp is diffused
    EXPECT_NE(outputs[3], outputs[2]);
    EXPECT_EQ(outputs[3], outputs[1]);  // at its own size, thin-lines is a threshold
}

TEST(PictureTool, LongBookGoesIntoNumberedTextVariables)
{
    QTemporaryDir dir;
    QByteArray book;
    // A line is 36 letters, " ." and the line end, 40 bytes; a chapter is 600 of them and 20 bytes
    // of headings, 24020 in all. Two chapters make 48040 bytes and three 72060, more than a
    // variable's 16-bit size can count, so eight chapters need four variables.
    for (int chapter = 0; chapter < 8; ++chapter) {
        book += "_CHA\r\n_TIL Chapter\r\n";
        for (int line = 0; line < 600; ++line)
            book += QByteArray(36, char('a' + chapter)) + " .\r\n";
    }
    WriteFile(dir.filePath("lighthouse.txt"), book);  // about 190 KB, two chapters to a variable
    const ToolRun single = RunIn(dir.path(), {"--to", "89t", "-o", "l.89t", "lighthouse.txt"});
    // Exit code 1, a run that failed: the options are in order, and only the length of the text
    // stands in the way.
    EXPECT_EQ(single.exitCode, 1);
    EXPECT_TRUE(single.err.contains("--to 89g writes it as several text variables"))
        << single.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("l.89t")));

    const ToolRun group =
        RunIn(dir.path(), {"--to", "89g", "--stats", "-o", "lighthouse.89g", "lighthouse.txt"});
    ASSERT_EQ(group.exitCode, 0) << group.err.toStdString();
    // Names have room for eight characters, so "lighthouse" is cut to seven to leave a place for
    // the digit.
    EXPECT_TRUE(group.err.contains("text variables: lightho1, lightho2, lightho3, lightho4\n"))
        << group.err.toStdString();
    const auto read = gdx::fmt::ReadCalcVarsFile(dir.filePath("lighthouse.89g"));
    ASSERT_EQ(read.vars.size(), 4u);
    for (const auto& var : read.vars)
        EXPECT_LE(var.data.size(), 0xFFFFu + 2);
}

TEST(PictureTool, PictureOptionsAreCheckedBeforeAnyWork)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("t.txt"), "text\r\n");
    // The first two sizes are one pixel wider than the screen of the calculator asked for. The
    // others are a size with one number, a zero width, an unknown dither, picture options with an
    // output they do not apply to, and an unknown format.
    const QStringList usages[] = {
        {"--to", "89g", "--picture-size", "161x100"},
        {"--to", "9xi", "--picture-size", "241x10"},
        {"--to", "89g", "--picture-size", "80"},
        {"--to", "89g", "--picture-size", "0x5"},
        {"--to", "89g", "--dither", "floyd"},
        {"--to", "89t", "--dither", "diffuse"},
        {"--to", "89i", "--pictures", "."},
        {"--pictures", "."},
        {"--to", "89x"},
    };
    for (const QStringList& arguments : usages) {
        const ToolRun run = RunIn(dir.path(), arguments + QStringList {"-o", "out", "t.txt"});
        // Exit code 2 is kept for wrong usage, apart from the 1 of a run that failed. The input
        // file exists and is plain text, so only the options can be at fault.
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("out"))) << arguments.join(' ').toStdString();
    }
}

// A book's own images go into the group without further steps: the text variable and the
// picture, the images that are no pictures named on standard error.
TEST(BookImages, GroupOfABookHoldsItsTextAndItsOwnPicture)
{
    // Each row pairs a book with the name its picture must get; the name depends on the book's
    // format, the picture itself does not.
    const struct {
        const char* book;
        const char* picture;
    } books[] = {{"book-epub3.epub", "file0"}, {"book.html", "lamp"}, {"book.docx", "rid20"},
        {"book.odt", "p0"}, {"book.rtf", "image"}};
    const QString fixtures = QStringLiteral(GLIMMERDEX_BOOK_PICTURES);
    // The reference for the size only: the picture must come out of each book as large as
    // lamp.png, neither shrunk nor enlarged.
    QImage lampImage;
    ASSERT_TRUE(lampImage.load(fixtures + QStringLiteral("/lamp.png")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& b : books) {
        const QString out = dir.filePath(QStringLiteral("book.89g"));
        const ToolRun run = RunIn(
            dir.path(), {"--to", "89g", "--stats", "-o", out, fixtures + u'/' + QLatin1StringView(b.book)});
        ASSERT_EQ(run.exitCode, 0) << b.book << ": " << run.err.toStdString();
        const auto read = gdx::fmt::ReadCalcVarsFile(out);
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        ASSERT_EQ(read.vars.size(), 2u) << b.book;
        EXPECT_EQ(read.vars[0].name, "book");
        EXPECT_EQ(read.vars[0].type, 0x0B);
        // The text must call the picture by the very name its variable has, or the line would
        // point at nothing in the group.
        EXPECT_NE(read.vars[0].data.find(std::string("_PIC ") + b.picture), std::string::npos) << b.book;
        EXPECT_EQ(read.vars[1].name, QLatin1StringView(b.picture));
        EXPECT_EQ(read.vars[1].type, gdx::fmt::kPicVarType);
        const auto picture = PictureOf(read.vars[1]);
        EXPECT_EQ(QSize(picture.width, picture.height), lampImage.size()) << b.book;
        const QString err = QString::fromLocal8Bit(run.err);
        // This message and the next give the two reasons for leaving an image out, too small and
        // repeated, and explain why only one picture variable is there.
        EXPECT_TRUE(err.contains("left out: it is smaller than 16 x 16 pixels (1 x 1)"))
            << run.err.toStdString();
        EXPECT_TRUE(err.contains("left out: it stands 3 times, an ornament")) << run.err.toStdString();
    }
}

// A picture of the book whose name --name gives the text takes a free one, in its line too:
// "file0" and a number, as two images of one name would.
TEST(BookImages, APictureNamedAsTheTextTakesAFreeName)
{
    const QString fixtures = QStringLiteral(GLIMMERDEX_BOOK_PICTURES);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("book.89g"));
    // file0 is the name this book's picture gets when nothing is in its way, so giving it to the
    // text forces the clash.
    const ToolRun run = RunIn(dir.path(),
        {"--to", "89g", "--name", "file0", "-o", out, fixtures + QStringLiteral("/book-epub3.epub")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto read = gdx::fmt::ReadCalcVarsFile(out);
    ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
    ASSERT_EQ(read.vars.size(), 2u);
    EXPECT_EQ(read.vars[0].name, "file0");
    // The carriage return ends the name. Without it, a search for "_PIC file0" would also match
    // "_PIC file01", and the next check could not tell the two apart.
    EXPECT_NE(read.vars[0].data.find("_PIC file01\r"), std::string::npos);
    EXPECT_EQ(read.vars[0].data.find("_PIC file0\r"), std::string::npos);
    EXPECT_EQ(read.vars[1].name, "file01");
    EXPECT_EQ(read.vars[1].type, gdx::fmt::kPicVarType);
    // The new name is reported without --stats, since the user did not ask for it.
    EXPECT_TRUE(QString::fromLocal8Bit(run.err).contains("picture file0 is named file01"))
        << run.err.toStdString();
}
