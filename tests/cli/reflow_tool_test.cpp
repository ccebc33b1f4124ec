// SPDX-License-Identifier: GPL-3.0-or-later
// A plain-text book wrapped at a fixed column: the tool joins its paragraphs and makes its
// chapters before laying it out, judged by the text's start whether it is read in parts or
// whole.
#include "cli/pipeline/read_and_fit.h"

#include "test_files.h"
#include "tests/support/wrapped_book.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using gdx::cli::FitOptions;
using gdx::cli::test::RunTool;
using gdx::cli::test::ToolRun;
using gdx::cli::test::WriteFile;

namespace {

QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

using Book = gdx::test::WrappedBook;

// Paragraphs of 25 to 65 words wrapped at 70 columns, a heading in front of the first and of
// the one at `size` / 4 (within the first mebibyte, which is judged), until the text is
// `size` bytes long.
Book WrappedBook(std::size_t size)
{
    static const char* const words[] = {"the", "storm", "came", "an", "hour", "before", "midnight,", "and",
        "lamp", "burned", "all", "night", "long."};
    Book book;
    std::size_t lcg = size;
    bool secondHeading = false;
    while (book.wrapped.size() < size) {
        if (book.wrapped.empty() || (!secondHeading && book.wrapped.size() > size / 4)) {
            secondHeading = !book.wrapped.empty();
            const std::string heading = secondHeading ? "Chapter 2" : "Chapter 1";
            book.wrapped += heading + "\n\n";
            book.joined += "_CHA\r\n_TIL " + heading + "\n\n";
        }
        const int count = 25 + int(gdx::test::NextRandom(lcg) % 41);
        gdx::test::AddParagraph(book, words, count, lcg, "\n\n");
    }
    return book;
}

std::string Whole(const std::string& text, const FitOptions& options)
{
    std::string out;
    gdx::cli::RunFit(text, options, [&](std::string_view bytes) {
        out += bytes;
        return true;
    });
    return out;
}

std::string ReadInParts(const QString& path, const FitOptions& options)
{
    std::string out;
    gdx::cli::InputFile input;
    gdx::fmt::Failure error = input.Open(path.toLocal8Bit(), QStringLiteral("input"));
    EXPECT_FALSE(error.Failed());
    gdx::cli::ReadAndFit(
        input, options,
        [&](std::string_view bytes) {
            out += bytes;
            return true;
        },
        {}, error);
    EXPECT_FALSE(error.Failed());
    return out;
}

FitOptions Auto()
{
    FitOptions options;
    options.shape = {gdx::ReflowMode::Auto, gdx::ChapterMode::Auto};
    return options;
}

}  // namespace

// Longer than a part, so that only its start tells it must be read whole.
TEST(ReflowTool, LaysOutAWrappedBookAsItsJoinedText)
{
    const Book book = WrappedBook(std::size_t {3} << 20);
    const ToolRun run = RunTool({"--stats"}, Bytes(book.wrapped));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const ToolRun joined = RunTool({"--reflow", "never", "--chapters", "none"}, Bytes(book.joined));
    EXPECT_TRUE(run.out == joined.out);
    EXPECT_TRUE(run.err.contains(
        Bytes("paragraphs joined: " + std::to_string(book.paragraphs) + "\nchapters made: 2\n")))
        << run.err.toStdString();

    // Asked to keep the file's lines, it does, as the pipeline left alone does.
    const ToolRun kept = RunTool({"--reflow", "never", "--chapters", "none"}, Bytes(book.wrapped));
    EXPECT_TRUE(kept.out == Bytes(Whole(book.wrapped, FitOptions {})));
    EXPECT_FALSE(kept.out == run.out);
}

// Whether it is read in parts or whole, a text is shaped by what its first mebibyte shows:
// here nothing (long lines), though wrapped paragraphs and headings follow.
TEST(ReflowTool, JudgesByTheStartWhetherReadInPartsOrWhole)
{
    std::string text;
    while (text.size() < (std::size_t {3} << 19))
        text += std::string(80 + text.size() % 300, 'x') + " the end of a long line.\n\n";
    const Book later = WrappedBook(std::size_t {1} << 20);
    text += later.wrapped;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    WriteFile(path, Bytes(text));
    for (const std::size_t partSize : {std::size_t {1} << 16, std::size_t {1} << 20}) {
        FitOptions options = Auto();
        options.partSize = partSize;
        const std::string parts = ReadInParts(path, options);
        EXPECT_EQ(parts, Whole(text, options)) << partSize;
        EXPECT_EQ(parts, Whole(text, FitOptions {})) << partSize;
    }
    // Its start wrapped: joined all through, in parts or not.
    const Book book = WrappedBook(std::size_t {5} << 19);
    WriteFile(path, Bytes(book.wrapped));
    FitOptions options = Auto();
    options.partSize = std::size_t {1} << 16;
    EXPECT_EQ(ReadInParts(path, options), Whole(book.joined, FitOptions {}));
}

TEST(ReflowTool, RefusesValuesItDoesNotKnow)
{
    ToolRun run = RunTool({"--reflow", "sometimes"}, "x");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("--reflow must be auto, never or always, not \"sometimes\""))
        << run.err.toStdString();
    run = RunTool({"--chapters", "all"}, "x");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("--chapters must be auto or none, not \"all\"")) << run.err.toStdString();
}
