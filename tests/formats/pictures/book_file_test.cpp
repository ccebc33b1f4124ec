// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/book/book_file.h"

#include "formats/calculator/calc_vars_file.h"
#include "formats/pictures/picture_load.h"
#include "library_files.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using gdx::fmt::BookPicture;
using gdx::fmt::BuildBookFile;
using gdx::fmt::LoadBookPictures;
using gdx::fmt::LoadPicture;
using Model = gdx::fmt::CalcModel;

namespace {

// The variable types expected when a built group is read back: the first for texts, the second for
// pictures.
constexpr std::uint8_t kText = 0x0B, kPic = 0x10;

// Each chapter has 17 bytes of headings and 500 lines of 40 bytes, so the five make 100085 bytes,
// which the tests expect to be split over two variables. Every chapter has its own letter, a to e,
// so parts in the wrong order would show.
std::string LongBook()
{
    std::string text;
    for (int chapter = 0; chapter < 5; ++chapter) {
        text += "_CHA\r\n_TIL Part\r\n";
        for (int line = 0; line < 500; ++line)
            text += std::string(38, char('a' + chapter)) + "\r\n";
    }
    return text;  // about 100 KB
}

// The text of a TEXT variable's data: size, cursor offset, lines each behind a 0x20 mark and
// ending in CR, the last in 0, then the tag.
std::string TextOfVariable(const std::string& data)
{
    std::string text;
    EXPECT_GE(data.size(), 7u);
    // The size is stored high byte first and does not count its own two bytes: 100 bytes of data
    // begin with 98, that is 0x00 0x62. The casts keep bytes above 0x7F from turning negative.
    EXPECT_EQ(data.size() - 2, std::size_t(std::uint8_t(data[0])) << 8 | std::uint8_t(data[1]));
    EXPECT_EQ(data[4], ' ');
    // The length is given because the text begins with a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(data.substr(data.size() - 2), std::string("\0\xE0", 2));
    // Reading starts at 5, behind two bytes of size, two of cursor and the first line mark, and
    // stops before the closing zero and tag. Adding 2 to the index avoids a subtraction that could
    // wrap around on short data.
    for (std::size_t i = 5; i + 2 < data.size(); ++i) {
        if (data[i] == '\r') {
            text += "\r\n";
            // The increment steps over the mark of the next line, so it does not end up in the
            // text: "ab", CR, mark, "cd" becomes "ab", CR LF, "cd".
            EXPECT_EQ(data[++i], ' ');
        } else {
            text += data[i];
        }
    }
    return text;
}

}  // namespace

TEST(BuildBookFile, TextAndPicturesGoIntoOneGroup)
{
    const auto lamp = testlib::PictureFromRows({"#..", ".#.", "..#"});
    // Nine pixels are one more than a byte holds, so this picture also tests rows that do not end
    // on a byte boundary.
    const auto sea = testlib::PictureFromRows({"########.", "........#"});
    const std::vector<BookPicture> pictures = {{QStringLiteral("lamp"), QStringLiteral("lamp.png"), lamp},
        {QStringLiteral("sea"), QStringLiteral("sea.gif"), sea}};
    const auto book = BuildBookFile("_PIC lamp\r\nText\r\n_PIC sea\r\n", Model::TI92Plus,
        QStringLiteral("story"), QStringLiteral("main"), pictures);
    ASSERT_FALSE(book.error.Failed()) << book.error.Message().toStdString();
    EXPECT_EQ(book.textVars, QStringList {QStringLiteral("story")});
    // Reading the group back tests its structure: the text comes first, then the pictures in the
    // order they were given.
    const auto back = testlib::ReadWithLibrary(book.bytes, QStringLiteral("story.9xg"));
    ASSERT_EQ(back.error, 0);
    EXPECT_TRUE(testlib::IsTi92Plus(back.model));
    ASSERT_EQ(back.vars.size(), 3u);
    EXPECT_EQ(back.vars[0].name, "story");
    EXPECT_EQ(back.vars[0].type, kText);
    EXPECT_EQ(back.vars[1].name, "lamp");
    EXPECT_EQ(back.vars[1].type, kPic);
    EXPECT_EQ(back.vars[1].data, testlib::PicDataByHand(lamp));
    EXPECT_EQ(back.vars[2].name, "sea");
    EXPECT_EQ(back.vars[2].data, testlib::PicDataByHand(sea));
}

TEST(BuildBookFile, LongBookBecomesNumberedTextVariables)
{
    const std::string text = LongBook();
    const auto book =
        BuildBookFile(text, Model::TI89, QStringLiteral("lighthou"), QStringLiteral("main"), {});
    ASSERT_FALSE(book.error.Failed()) << book.error.Message().toStdString();
    // The base name already has eight letters, the most a variable name can have, so its last
    // letter gives way to the number.
    EXPECT_EQ(book.textVars, (QStringList {QStringLiteral("lightho1"), QStringLiteral("lightho2")}));
    EXPECT_TRUE(book.cutNotes.isEmpty());
    const auto back = testlib::ReadWithLibrary(book.bytes, QStringLiteral("lighthou.89g"));
    ASSERT_EQ(back.error, 0);
    ASSERT_EQ(back.vars.size(), 2u);
    // Read back line by line, the two texts hold the whole book in order.
    std::string joined;
    // The parts are joined with nothing between them, so the comparison holds only if the cut
    // neither loses nor adds a line end.
    for (const auto& var : back.vars) {
        EXPECT_EQ(var.type, kText);
        joined += TextOfVariable(var.data);
    }
    EXPECT_EQ(joined, text);
}

TEST(BuildBookFile, RefusesAPictureNamedLikeTheText)
{
    // clang-format off
    const std::vector<BookPicture> pictures = {
        {QStringLiteral("book"), QStringLiteral("book.png"), testlib::PictureFromRows({"#"})}};
    const auto book = BuildBookFile("_PIC book\r\n", Model::TI89, QStringLiteral("book"), QStringLiteral("main"),
                                    pictures);
    EXPECT_TRUE(book.error.Message().contains(u"book"));
    EXPECT_TRUE(book.bytes.isEmpty());
    // The picture differs from the base name but not from the second part of the split text,
    // book2. The clash therefore exists only because the book is long, and names must be checked
    // against the numbered ones too.
    const auto split = BuildBookFile(LongBook(), Model::TI89, QStringLiteral("book"), QStringLiteral("main"),
                                     {{QStringLiteral("book2"), QString(), testlib::PictureFromRows({"#"})}});
    EXPECT_TRUE(split.error.Failed());
}

TEST(LoadBookPictures, FindsEachPictureOrNamesWhatIsMissing)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The file is saved with a capital letter and asked for in small ones, so the search has to
    // ignore case. The picture found keeps the name that was asked for.
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("Lamp.png"))));
    const gdx::fmt::PictureSettings settings;
    // The number beside the name is the line on which the text asks for the picture. It is used
    // for messages, as the next case shows.
    const auto found = LoadBookPictures({{QStringLiteral("lamp"), 3}}, dir.path(), settings, &LoadPicture);
    ASSERT_FALSE(found.error.Failed()) << found.error.Message().toStdString();
    ASSERT_EQ(found.pictures.size(), 1u);
    EXPECT_EQ(found.pictures[0].name, u"lamp");
    EXPECT_EQ(found.pictures[0].picture.width, 16);
    // Positions count from 0, so this is the last pixel of the 16 x 8 picture.
    EXPECT_TRUE(found.pictures[0].picture.IsDark(15, 7));

    const auto missing = LoadBookPictures({{QStringLiteral("lamp"), 3}, {QStringLiteral("sea"), 7}}, dir.path(),
                                          settings, &LoadPicture);
    EXPECT_TRUE(missing.error.reason.contains(u"line 7"));
    EXPECT_TRUE(missing.error.reason.contains(u"sea"));
    EXPECT_TRUE(missing.error.reason.contains(QDir::toNativeSeparators(dir.absolutePath())));

    QFile bad(dir.filePath(QStringLiteral("sea.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // This file is found by its name but holds no picture. The message must then name the file,
    // not report the picture as missing. Closing it writes the bytes out before they are loaded.
    bad.write("garbage");
    bad.close();
    const auto unreadable = LoadBookPictures({{QStringLiteral("sea"), 7}}, dir.path(), settings, &LoadPicture);
    EXPECT_TRUE(unreadable.error.Message().contains(QStringLiteral("sea.jpg")));
}

TEST(MakeBook, StopsAtTheFirstFaultBeforeBuildingAnything)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("sea.png"))));
    gdx::fmt::PictureSettings ti92;
    ti92.model = Model::TI92Plus;
    ti92.box = gdx::fmt::ScreenSize(Model::TI92Plus);
    // The second row asks for one picture in two spellings and must load it once. The others fail
    // in turn by a name that is not allowed, a picture that does not exist, and a picture named
    // like the text.
    struct Case {
        const char* text;
        const char* base;
        const char* error;  // a part of the message; empty for success
    } cases[] = {
        // clang-format on
        {"_PIC sea\r\nWaves\r\n", "book", ""},
        {"_PIC Sea\r\n_PIC sea\r\n", "book", ""},
        {"Waves\r\n_PIC sea!\r\n", "book", "line 2"},
        {"_PIC sea\r\n_PIC lamp\r\n", "book", "lamp"},
        {"_PIC sea\r\n", "sea", "sea"},
    };
    for (const Case& c : cases) {
        const auto book = gdx::fmt::MakeBook(
            c.text, QString::fromLatin1(c.base), QStringLiteral("main"), dir.path(), ti92, &LoadPicture);
        if (*c.error == 0) {
            ASSERT_FALSE(book.file.error.Failed()) << c.text << book.file.error.Message().toStdString();
            ASSERT_EQ(book.pictures.size(), 1u);
            // The smaller ratio decides: 240 / 400 is 0.6 and 128 / 400 is 0.32, so the square
            // becomes 128 x 128.
            EXPECT_EQ(book.pictures[0].picture.width, 128);  // 400 x 400 into 240 x 128
            const auto back = testlib::ReadWithLibrary(book.file.bytes, QStringLiteral("book.9xg"));
            ASSERT_EQ(back.error, 0);
            // One text and one picture, also for the row that mentions the picture twice.
            EXPECT_EQ(back.vars.size(), 2u);
        } else {
            EXPECT_TRUE(book.file.error.reason.contains(QString::fromLatin1(c.error))) << c.text;
            // A failure must come without any bytes, so that a caller cannot store part of a book
            // by mistake.
            EXPECT_TRUE(book.file.bytes.isEmpty()) << c.text;
        }
    }
}
