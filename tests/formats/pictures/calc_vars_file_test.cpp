// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/calc_vars_file.h"

#include "formats/calculator/pic_var.h"
#include "library_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using gdx::fmt::BuildCalcVarsFile;
using gdx::fmt::CalcVar;
using gdx::fmt::MonoPicture;
using gdx::fmt::PicVarData;
using Model = gdx::fmt::CalcModel;
using namespace std::string_literals;

namespace {

// Checks the writer of calculator variable files against libtifiles as an independent judge. Small
// pictures and texts are packed into CalcVar lists and given to BuildCalcVarsFile. Its bytes are
// then either compared with what testlib::LibraryFile makes from the same list, or read back
// through libtifiles or ReadCalcVarsFile. These tests run for both models in kModels, while the
// refusal cases use the TI-89 alone.
constexpr std::uint8_t kText = 0x0B, kPic = 0x10;
// BuildCalcVarsFile is not given this text, only the library side is. It has to equal the comment
// the builder writes by itself, or the byte comparisons fail.
constexpr char kComment[] = "Glimmerdex book";

// Draws blocks 3 wide and 2 high, dark at the top left. Since 3 does not divide 8, the pattern
// shifts from byte to byte and a wrong bit order shows. A 9 x 1 picture has x 0-2 and 6-8 dark,
// which gives the row bytes E3 80.
MonoPicture Checkers(int w, int h)
{
    MonoPicture p = MonoPicture::Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 3 + y / 2) % 2 == 0)
                p.SetDark(x, y);
    return p;
}

// A TEXT variable's data: size, cursor offset, one line, end, tag.
std::string TextData(const std::string& line)
{
    // The s suffix keeps the zero bytes, where a plain C string would end at the first. For the
    // line "x" the body is 3 + 1 + 2 = 6 bytes, so the size field is 00 06, high byte first, and
    // does not count itself.
    const std::string body = "\0\0 "s + line + "\0\xE0"s;
    return std::string {char(body.size() >> 8), char(body.size() & 0xFF)} + body;
}

// Copies the list into the helper's own type, so that both writers start from the same names,
// types and data.
std::vector<testlib::Var> LibraryVars(const std::vector<CalcVar>& vars)
{
    std::vector<testlib::Var> out;
    for (const CalcVar& v : vars)
        out.push_back({v.name.toStdString(), v.type, v.data});
    return out;
}

struct ModelCase {
    Model model;
    bool ti89;
    // Only labels a failure message; no file of this name is made.
    const char* single;
    // Used as a real file name in the tests that read back, so its extension has to suit the
    // model.
    const char* group;
};
const ModelCase kModels[] = {
    {Model::TI89, true, "pic.89i", "book.89g"}, {Model::TI92Plus, false, "pic.9xi", "book.9xg"}};

}  // namespace

TEST(CalcVarsFile, SinglePictureIsByteForByteWhatLibtifilesWrites)
{
    for (const ModelCase& m : kModels) {
        // 37 pixels fill four bytes and 5 bits of a fifth, so each row ends in 3 padding bits.
        const MonoPicture pic = Checkers(37, 11);
        // The data comes from PicDataByHand and not from PicVarData, so a mistake in the picture
        // encoder cannot affect this check of the file around it.
        const std::vector<CalcVar> vars = {{QStringLiteral("lamp"), kPic, testlib::PicDataByHand(pic)}};
        const auto built = BuildCalcVarsFile(m.model, vars);
        ASSERT_FALSE(built.error.Failed()) << built.error.Message().toStdString();
        EXPECT_EQ(built.bytes, testlib::LibraryFile(m.ti89, LibraryVars(vars), kComment)) << m.single;
    }
}

TEST(CalcVarsFile, GroupIsByteForByteWhatLibtifilesGroupsFromSingleFiles)
{
    for (const ModelCase& m : kModels) {
        // Mixes a text with two pictures of very different length: 2,000 bytes of rows for 160 x
        // 100, and 2 bytes for 9 x 1. No folder is named on either side, so the builder's default
        // has to match LibraryFile's "main".
        const std::vector<CalcVar> vars = {
            {QStringLiteral("book"), kText, TextData("Once upon a time")},
            {QStringLiteral("lamp"), kPic, PicVarData(Checkers(160, 100))},
            {QStringLiteral("map_2"), kPic, PicVarData(Checkers(9, 1))},
        };
        const auto built = BuildCalcVarsFile(m.model, vars);
        ASSERT_FALSE(built.error.Failed()) << built.error.Message().toStdString();
        const QByteArray expected = testlib::LibraryFile(m.ti89, LibraryVars(vars), kComment);
        // LibraryFile returns nothing when the library fails. Stopping here keeps that apart from
        // a real difference in the bytes.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(built.bytes, expected) << m.group;
    }
}

TEST(CalcVarsFile, LibtifilesReadsBackModelNamesTypesAndEveryPixel)
{
    for (const ModelCase& m : kModels) {
        const MonoPicture wide = Checkers(240, 128), tiny = Checkers(1, 1), odd = Checkers(13, 7);
        const std::vector<CalcVar> vars = {
            {QStringLiteral("story"), kText, TextData("Hello")},
            {QStringLiteral("wide"), kPic, PicVarData(wide)},
            {QStringLiteral("tiny"), kPic, PicVarData(tiny)},
            {QStringLiteral("odd"), kPic, PicVarData(odd)},
        };
        // A folder other than the default shows that the argument reaches every entry.
        const auto built = BuildCalcVarsFile(m.model, vars, QStringLiteral("books"));
        ASSERT_FALSE(built.error.Failed()) << built.error.Message().toStdString();
        const auto back = testlib::ReadWithLibrary(built.bytes, QString::fromLatin1(m.group));
        ASSERT_EQ(back.error, 0);
        // The model read back is in libtifiles' own numbering, so the helpers compare it and not
        // this file's Model.
        EXPECT_TRUE(m.ti89 ? testlib::IsTi89(back.model) : testlib::IsTi92Plus(back.model));
        ASSERT_EQ(back.vars.size(), 4u);
        // Runs parallel to vars. The null stands for the text, which has its name, type and folder
        // checked but no pixels.
        const MonoPicture* pictures[] = {nullptr, &wide, &tiny, &odd};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(back.vars[i].name, vars[i].name.toStdString());
            EXPECT_EQ(back.vars[i].type, vars[i].type);
            EXPECT_EQ(back.folders[i], "books");
            if (!pictures[i])
                continue;
            const auto parsed = gdx::fmt::ParsePicVarData(back.vars[i].data);
            ASSERT_FALSE(parsed.error.Failed()) << parsed.error.Message().toStdString();
            // The sizes must agree before the loop below, which uses one picture's bounds to read
            // pixels from both.
            ASSERT_EQ(parsed.picture.width, pictures[i]->width);
            ASSERT_EQ(parsed.picture.height, pictures[i]->height);
            for (int y = 0; y < parsed.picture.height; ++y)
                for (int x = 0; x < parsed.picture.width; ++x)
                    ASSERT_EQ(parsed.picture.IsDark(x, y), pictures[i]->IsDark(x, y)) << x << "," << y;
        }
    }
}

TEST(CalcVarsFile, ReadsBackWhatItWrites)
{
    QTemporaryDir dir;
    for (const ModelCase& m : kModels) {
        // The picture comes before the text here, and the checks by index below need that order to
        // survive the round trip.
        const std::vector<CalcVar> vars = {{QStringLiteral("lamp"), kPic, PicVarData(Checkers(20, 5))},
            {QStringLiteral("book"), kText, TextData("x")}};
        const auto built = BuildCalcVarsFile(m.model, vars);
        const QString path = dir.filePath(QString::fromLatin1(m.group));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(built.bytes);
        // Closing flushes the buffered bytes to disk before the path is opened again for reading.
        f.close();
        const auto read = gdx::fmt::ReadCalcVarsFile(path);
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        EXPECT_EQ(read.model, m.model);
        ASSERT_EQ(read.vars.size(), 2u);
        EXPECT_EQ(read.vars[0].name, u"lamp");
        EXPECT_EQ(read.vars[0].data, vars[0].data);
        EXPECT_EQ(read.vars[1].type, kText);
    }
    // Nothing was written under this name, so a missing file has to be reported as a system error.
    EXPECT_EQ(gdx::fmt::ReadCalcVarsFile(dir.filePath(QStringLiteral("none.89i"))).error.kind,
        gdx::fmt::Failure::Kind::System);
}

TEST(CalcVarsFile, RefusesWhatNoCalculatorFileCanHold)
{
    // A valid picture, so that in the cases using it the name or the folder is what gets refused.
    // "lighthous" has nine characters, one more than a name may have, and the two variables called
    // "a" differ in type, which does not make the name unique.
    const std::string pic = PicVarData(Checkers(8, 8));
    struct Case {
        const char* why;
        std::vector<CalcVar> vars;
        QString folder;
        // clang-format off
    } cases[] = {
        {"no variable", {}, QStringLiteral("main")},
        {"name too long", {{QStringLiteral("lighthous"), kPic, pic}}, QStringLiteral("main")},
        {"name starts with a digit", {{QStringLiteral("1lamp"), kPic, pic}}, QStringLiteral("main")},
        {"upper case", {{QStringLiteral("Lamp"), kPic, pic}}, QStringLiteral("main")},
        {"empty name", {{QString(), kPic, pic}}, QStringLiteral("main")},
        {"same name twice", {{QStringLiteral("a"), kPic, pic}, {QStringLiteral("a"), kText, TextData("x")}},
         QStringLiteral("main")},
        {"bad folder", {{QStringLiteral("a"), kPic, pic}}, QStringLiteral("my folder")},
        {"no data", {{QStringLiteral("a"), kPic, ""}}, QStringLiteral("main")},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A refusal has to show in both ways: the error is set and no partly built bytes are
        // handed back.
        const auto built = BuildCalcVarsFile(Model::TI89, c.vars, c.folder);
        EXPECT_TRUE(built.error.Failed()) << c.why;
        EXPECT_TRUE(built.bytes.isEmpty()) << c.why;
    }
}
