// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_source.h"

#include "formats/calculator/calc_vars_file.h"
#include "library_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using gdx::fmt::FindPictureFile;
using gdx::fmt::FindPictureRefs;
using gdx::fmt::LoadPicture;
using gdx::fmt::PictureSettings;

namespace {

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
    EXPECT_TRUE(refs.error.isEmpty()) << refs.error.toStdString();
    ASSERT_EQ(refs.refs.size(), 2u);
    EXPECT_EQ(refs.refs[0].name, u"lamp");
    EXPECT_EQ(refs.refs[0].line, 3u);
    EXPECT_EQ(refs.refs[1].name, u"map_2");
    EXPECT_EQ(refs.refs[1].line, 5u);
}

TEST(FindPictureRefs, InvalidNameIsRefusedWithItsLine)
{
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
        EXPECT_TRUE(refs.error.startsWith(QString::fromLatin1(c.line))) << c.text << ": " << refs.error.toStdString();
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
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("lamp")), dir.filePath(QStringLiteral("Lamp.PNG")));
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("map")), dir.filePath(QStringLiteral("map.9xi")));
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("sea")), QString());
    EXPECT_EQ(FindPictureFile(dir.path(), QStringLiteral("lampp")), QString());
}

TEST(LoadPicture, TakesACalculatorPictureAsItIs)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // A TI-92 Plus picture larger than the TI-89 screen stays as it is.
    const auto pic = testlib::PictureFromRows({"#.........", ".........#"});
    gdx::fmt::MonoPicture big = gdx::fmt::MonoPicture::Blank(240, 128);
    big.SetDark(239, 127);
    for (const auto& [name, picture] : {std::pair{QStringLiteral("small.89i"), pic}, {QStringLiteral("big.9xi"), big}}) {
        const auto file = gdx::fmt::BuildCalcVarsFile(
            name.endsWith(u"89i") ? gdx::fmt::CalcModel::TI89 : gdx::fmt::CalcModel::TI92Plus,
            {{QStringLiteral("p"), gdx::fmt::kPicVarType, gdx::fmt::PicVarData(picture)}});
        Touch(dir, name, file.bytes);
        const auto loaded = LoadPicture(dir.filePath(name), PictureSettings{});
        ASSERT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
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
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // Qt writes every one of these formats but GIF, which comes as a fixture with the same mark.
    QFile::copy(QStringLiteral(PICTURE_FIXTURES "/mark.gif"), dir.filePath(QStringLiteral("mark.gif")));
    for (const char* suffix : {"png", "jpg", "gif", "bmp", "pbm", "pgm", "ppm"}) {
        const QString path = dir.filePath(QStringLiteral("mark.") + QString::fromLatin1(suffix));
        ASSERT_TRUE(QFile::exists(path) || image.save(path)) << suffix;
        const auto loaded = LoadPicture(path, PictureSettings{});
        ASSERT_TRUE(loaded.error.isEmpty()) << suffix << ": " << loaded.error.toStdString();
        EXPECT_EQ(loaded.picture.width, 160) << suffix;
        EXPECT_EQ(loaded.picture.height, 100) << suffix;
        EXPECT_TRUE(loaded.picture.IsDark(0, 0)) << suffix;
        EXPECT_FALSE(loaded.picture.IsDark(159, 99)) << suffix;
    }
    Touch(dir, QStringLiteral("broken.png"), "not a png at all");
    Touch(dir, QStringLiteral("broken.89i"), "**TI89**");
    for (const char* name : {"broken.png", "broken.89i", "absent.png"})
        EXPECT_FALSE(LoadPicture(dir.filePath(QString::fromLatin1(name)), PictureSettings{}).error.isEmpty()) << name;
}
