// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit reading calculator files: what it exported comes back as its text, a group's
// text variable is chosen with --input-var, and files without a readable text are refused.
#include "formats/calculator/calc_text_read.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"
#include "tests/cli/test_files.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using gdx::cli::test::Entries;
using gdx::cli::test::FileBytes;
using gdx::cli::test::RunTool;
using gdx::cli::test::ToolRun;
using gdx::cli::test::WriteFile;

namespace {

constexpr std::uint8_t kText = 0x0B, kPic = 0x10;

// Special characters (micro, degree, Greek, accents), an empty line and a long line to break.
const QByteArray kText1 = QByteArray("_CHA\r\n_TIL Caf\xE9 \xB5 \xB0\r\n\r\n") + QByteArray(200, 'w') +
    QByteArray(" \x80\x81\x82 end\r\n");

QByteArray Group(const std::vector<gdx::fmt::CalcVar>& vars)
{
    const gdx::fmt::CalcVarsBytes file = gdx::fmt::BuildCalcVarsFile(gdx::fmt::CalcModel::TI89, vars);
    EXPECT_FALSE(file.error.Failed()) << file.error.Message().toStdString();
    return file.bytes;
}

gdx::fmt::MonoPicture Dot()
{
    gdx::fmt::MonoPicture p = gdx::fmt::MonoPicture::Blank(8, 8);
    p.SetDark(3, 3);
    return p;
}

}  // namespace

// The fitted text, exported and read back, is the fitted text: for both calculators, from a
// file or standard input, single or group.
TEST(CalcInputTool, WhatItExportsComesBackAsItsText)
{
    QTemporaryDir dir;
    struct Case {
        const char* target;
        const char* to;
    } cases[] = {{"ti89", "89t"}, {"ti92p", "9xt"}, {"ti89", "89g"}, {"ti92p", "9xg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const QStringList fit = {"--from", "ti", "--target", c.target};
        const ToolRun fitted = RunTool(fit + QStringList {"--to", "ti"}, kText1);
        ASSERT_EQ(fitted.exitCode, 0) << fitted.err.constData();
        const QString exported = dir.filePath(QStringLiteral("book.") + QLatin1String(c.to));
        const ToolRun exportRun = RunTool(fit + QStringList {"--to", c.to, "-o", exported}, kText1);
        ASSERT_EQ(exportRun.exitCode, 0) << exportRun.err.constData();

        // Read back on a screen wide enough that the text, fitted once, is taken as it is.
        const QStringList back = {"--target", "100000", "--to", "ti"};
        const ToolRun fromFile = RunTool(back + QStringList {exported});
        EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err.constData();
        EXPECT_EQ(fromFile.out, fitted.out);
        EXPECT_TRUE(fromFile.err.isEmpty()) << fromFile.err.constData();
        const ToolRun fromInput = RunTool(back + QStringList {"--from", "calc"}, FileBytes(exported));
        EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err.constData();
        EXPECT_EQ(fromInput.out, fitted.out);
    }
}

// --input-var picks the group's text variable to read; --name still names the one written.
TEST(CalcInputTool, InputVarChoosesTheTextAndNameTheOutput)
{
    QTemporaryDir dir;
    const QString group = dir.filePath(QStringLiteral("parts.89g"));
    WriteFile(group,
        Group({{QStringLiteral("intro"), kText, gdx::fmt::TextVarData("first\r\n")},
            {QStringLiteral("lamp"), kPic, gdx::fmt::PicVarData(Dot())},
            {QStringLiteral("rest"), kText, gdx::fmt::TextVarData("second\r\n")}}));
    struct Case {
        QStringList arguments;
        const char* out;
        // clang-format off
    } cases[] = {
        {{}, "first\r\n"},
        {{"--input-var", "rest"}, "second\r\n"},
        {{"--input-var", "main\\rest"}, "second\r\n"},
        {{"--input-var", "main/intro", "--from", "calc"}, "first\r\n"},
        // The calculator takes names in any case.
        {{"--input-var", "REST"}, "second\r\n"},
        {{"--input-var", "Main\\Intro"}, "first\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(c.arguments + QStringList {"--to", "ti", group});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray(c.out));
    }

    const QString copy = dir.filePath(QStringLiteral("copy.89t"));
    const ToolRun run = RunTool({"--input-var", "rest", "--to", "89t", "--name", "again", "-o", copy, group});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const gdx::fmt::CalcTextRead read = gdx::fmt::ReadCalcText(FileBytes(copy).toStdString());
    ASSERT_EQ(read.texts.size(), 1u);
    EXPECT_EQ(read.texts[0].FullName(), u"main\\again");
    EXPECT_EQ(read.texts[0].codes, "second\r\n");
}

// A name that is not there is said with the names that are: the first 20 and how many more,
// on one line however large the group.
TEST(CalcInputTool, AMissingNameListsTwentyOfTheNamesThere)
{
    QTemporaryDir dir;
    std::vector<gdx::fmt::CalcVar> vars;
    QStringList shown;
    for (int i = 1; i <= 300; ++i) {
        const QString name = QStringLiteral("part%1").arg(i);
        vars.push_back({name, kText, gdx::fmt::TextVarData("text\r\n")});
        if (i <= 20)
            shown << QStringLiteral("main\\") + name;
    }
    const QString group = dir.filePath(QStringLiteral("parts.89g"));
    WriteFile(group, Group(vars));
    const ToolRun run = RunTool({"--input-var", "other", group});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
        "glimmerdex-fit: Cannot open " + QFile::encodeName(group) +
            ": the calculator file holds no text variable other (it holds " +
            shown.join(QStringLiteral(", ")).toUtf8() + " and 280 more).\n");
    const ToolRun few = RunTool({"--input-var", "other", "-"}, Group({vars.begin(), vars.begin() + 20}));
    EXPECT_EQ(few.err,
        "glimmerdex-fit: Cannot open standard input: the calculator file holds no text variable other (it "
        "holds " +
            shown.join(QStringLiteral(", ")).toUtf8() + ").\n");
    EXPECT_EQ(RunTool({"--input-var", "PART300", "--to", "ti", group}).out, "text\r\n");
}

// Refused with one line, exit 1 as for any input that cannot be read, and no output left.
TEST(CalcInputTool, FilesWithoutAReadableTextAreRefused)
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("pictures.89g"));
    WriteFile(pictures,
        Group({{QStringLiteral("lamp"), kPic, gdx::fmt::PicVarData(Dot())},
            {QStringLiteral("dot"), kPic, gdx::fmt::PicVarData(Dot())}}));
    const QString text = dir.filePath(QStringLiteral("book.89t"));
    const QByteArray good =
        gdx::fmt::BuildCalcFile("abc\r\n", gdx::fmt::CalcModel::TI89, QStringLiteral("book")).bytes;
    WriteFile(text, good);
    const QString cut = dir.filePath(QStringLiteral("cut.89t"));
    WriteFile(cut, good.left(good.size() - 3));
    // Cut inside the header, it is all ASCII and NUL bytes: a calculator file all the same.
    const QString header = dir.filePath(QStringLiteral("header.89t"));
    WriteFile(header, good.left(70));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    WriteFile(plain, "just text\n");
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    struct Case {
        QStringList arguments;
        const char* says;
        // clang-format off
    } cases[] = {
        {{pictures}, "holds no text variable, only 2 pictures."},
        {{cut}, "the calculator file is damaged (it is cut short or garbled)."},
        {{header}, "the calculator file is damaged (it is cut short or garbled)."},
        {{"--input-var", "other", text}, "holds no text variable other (it holds main\\book)."},
        {{"--input-var", "book", plain}, "--input-var applies only to a calculator file"},
        {{"--from", "calc", plain}, ": it is not a calculator file."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(QStringList {"-o", out} + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("glimmerdex-fit: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }
    EXPECT_EQ(
        Entries(dir.path()), QStringList({"book.89t", "cut.89t", "header.89t", "pictures.89g", "plain.txt"}));

    for (const QStringList& usage :
        {QStringList {"--input-var", "book", "--from", "rtf", text}, QStringList {"--input-var", "", text}}) {
        const ToolRun run = RunTool(usage);
        EXPECT_EQ(run.exitCode, 2) << usage.join(u' ').toStdString();
    }
    const ToolRun help = RunTool({"--help"});
    EXPECT_TRUE(help.out.contains("--input-var")) << help.out.constData();
    EXPECT_TRUE(help.out.contains("auto|rtf|html|markdown|utf8|ti|calc")) << help.out.constData();
}
