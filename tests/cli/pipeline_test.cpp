// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/fit_pipeline.h"

#include "cli/pipeline/book_output.h"
#include "cli/extras/library_extras.h"

#include "core/fitting/line_fitter.h"
#include "core/fitting/split_commands.h"
#include "formats/charset/charset.h"
#include "formats/documents/document_readers.h"
#include "tests/support/fitted_split_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using gdx::cli::FitOptions;
using gdx::cli::FitReport;
using gdx::cli::OutputFormat;
using gdx::cli::RunFit;
using gdx::fmt::InputFormat;
using namespace std::string_literals;

namespace {

struct Outcome {
    // Everything the sink was given, joined in order, so that the tests do not depend on how the
    // output was cut.
    std::string bytes;
    FitReport report;
};

// A run with the library's own document and picture readers, unless it was given others.
Outcome RunPipeline(std::string_view input, FitOptions options)
{
    // A null pointer stands for the library's readers. The options are a copy, so the caller's
    // pointer stays null.
    if (!options.extras)
        options.extras = &gdx::cli::LibraryExtras();
    Outcome out;
    // Returning true asks for more output; StopsWhenTheOutputFails covers a sink that returns
    // false.
    out.report = RunFit(input, options, [&](std::string_view bytes) {
        out.bytes += bytes;
        return true;
    });
    return out;
}

// The yardstick for the pipeline: the fitter run once over the entire text, with no pieces and no
// threads. It takes calculator codes, so Unicode input has to go through LoadText first.
gdx::FitResult FitWhole(std::string_view codes, std::int32_t width, bool wrap)
{
    gdx::PlainFitHost host(width, wrap);
    return gdx::FitLines(codes, host);
}

// The pipeline's run on `input` gives what one run of the fitter on its `codes` gives.
void ExpectAsWhole(const std::string& input, const std::string& codes, const FitOptions& options)
{
    // The ASSERTs below leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop at the first bad combination instead of reporting thousands.
    const Outcome out = RunPipeline(input, options);
    const gdx::FitResult whole = FitWhole(codes, options.targetWidth, options.wordWrap);
    // PrintToString escapes control characters, so a failing text can be copied from the log into
    // a test.
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(input) << " width "
                                    << options.targetWidth << " wrap " << options.wordWrap << " piece "
                                    << options.pieceSize);
    ASSERT_FALSE(out.report.error.Failed());
    ASSERT_EQ(out.bytes, whole.text);
    // The counts are compared as well as the text, since a pipeline that adds up its pieces could
    // get the bytes right and still count a change at a cut twice or not at all.
    ASSERT_EQ(out.report.modifications, whole.Modifications);
    ASSERT_EQ(out.report.fileSize, whole.FileSize);
}

// Texts that put line ends, long words and overflowing spaces where pieces are cut.
std::vector<std::string> TrickyTexts()
{
    // clang-format off
    std::vector<std::string> texts = {
        "", "x", "ab", "\n", "\r\n", "ab\r\n", "a\nb", "ab\nc", "ab\ncd", "\n\n\n", "x\n",
        "a\rb\nc", "a\r\nb\r", std::string(41, 'a') + "\n" + std::string(41, 'b'),
        std::string(30, 'a') + " " + std::string(15, 'b') + "\n" + std::string(80, 'c'),
        std::string(40, 'a') + " \n" + std::string(40, 'a') + "  \nz",  // space overflows just before LF
        std::string(80, 'a') + "\n\r\n" + std::string(10, 'a') + "\n",
        std::string(39, 'a') + "\xAE\n\xAE\xAE" + "\n",  // the widest character overflows
    };
    // clang-format on
    std::mt19937 random(20261215);
    // Repeated characters come up more often: an a is drawn five times as often as a W. Taking the
    // generator's numbers modulo the length, instead of using a library distribution, keeps the
    // draws the same with other standard libraries.
    const std::string alphabet = "aaaaabbbmmiW .,\n\n\r\xAE\x01";
    for (int n = 0; n < 60; ++n) {
        // Lengths run from 0 to 399, so an empty text can turn up here as well.
        std::string text(random() % 400, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

// The readers that need libraries of their own come with the run: without them a page, a
// Markdown book, a word processor's document or a picture is refused with a message, and
// plain text is read as ever.
TEST(Pipeline, ReadsDocumentsAndPicturesOnlyWithTheReadersItIsGiven)
{
    QFile docx(QStringLiteral(GLIMMERDEX_DOCUMENTS "/libreoffice-7.4.docx"));
    ASSERT_TRUE(docx.open(QIODevice::ReadOnly));
    const std::string page = "<!DOCTYPE html><h1>One</h1><p>A <i>word</i>.</p>";
    const struct {
        const char* name;
        std::string input;
        // The page and the docx are left to be recognised from their contents; Markdown is asked
        // for by name.
        InputFormat from;
        std::string read;  // the start of what the library's own readers make of it
    } documents[] = {
        {"page", page, InputFormat::Auto, "_CHA\r\n_TIL One\r\nA word.\r\n"},
        {"markdown", "# One\n\nA *word*.\n", InputFormat::Markdown, "_CHA\r\n_TIL One\r\nA word.\r\n"},
        {"docx", docx.readAll().toStdString(), InputFormat::Auto, "_CHA\r\n_TIL The Lighthouse\r\n"},
    };
    // Stands in for a program built without the document and picture libraries.
    const gdx::cli::FitExtras& refusing = gdx::cli::RefusingExtras();
    const QString refusal =
        QStringLiteral("documents and pictures cannot be read: this run was given no reader for them");
    for (const auto& c : documents) {
        FitOptions options;
        options.from = c.from;
        options.to = OutputFormat::Ti;
        options.extras = &refusing;
        const Outcome refused = RunPipeline(c.input, options);
        // The refusal is an inputError, because it is the input that cannot be read. The picture
        // cases further down report theirs in error instead.
        EXPECT_EQ(refused.report.inputError.reason, refusal) << c.name;
        // The refusal must come before anything reaches the sink, or the caller would be left with
        // half an output.
        EXPECT_TRUE(refused.bytes.empty()) << c.name;
        options.extras = nullptr;  // RunPipeline gives the library's own
        const Outcome read = RunPipeline(c.input, options);
        EXPECT_FALSE(read.report.inputError.Failed())
            << c.name << ": " << read.report.inputError.Message().toStdString();
        // Only the start is compared, as the docx goes on well past its title.
        EXPECT_TRUE(read.bytes.starts_with(c.read)) << c.name << ": " << read.bytes.substr(0, 80);
    }
    FitOptions options;
    options.to = OutputFormat::Ti;
    options.extras = &refusing;
    // Plain text needs none of the extras, so the refusing set must make no difference to it; the
    // fitter turns the line end into CR LF as usual.
    EXPECT_EQ(RunPipeline("plain text\n", options).bytes, "plain text\r\n");

    // A picture, and a book whose text names one.
    options.to = OutputFormat::Pic89;
    const auto sink = [](std::string_view) { return true; };
    // Just the eight bytes of a PNG signature: enough to be taken for a picture, with no image to
    // decode. The reason has words in front of the refusal, so only its end is compared.
    EXPECT_TRUE(gdx::cli::RunPicture("\x89PNG\r\n\x1a\n", QStringLiteral("-"), options, sink)
                    .error.reason.endsWith(refusal));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile lamp(dir.filePath(QStringLiteral("lamp.png")));
    ASSERT_TRUE(lamp.open(QIODevice::WriteOnly) && lamp.write("\x89PNG\r\n\x1a\n") > 0);
    // Closing writes out what QFile still holds in its buffer; the pipeline opens the file by name
    // and must find the signature in it.
    lamp.close();
    options.to = OutputFormat::Group89;
    options.pictureFolder = dir.path();
    // The text itself is read without trouble here. The run fails only when it comes to the
    // picture the text names.
    EXPECT_TRUE(RunPipeline("_PIC lamp\nThe lamp.\n", options).report.error.reason.endsWith(refusal));
}

}  // namespace

TEST(Pipeline, PiecesFitExactlyAsTheWholeText)
{
    // 160 and 9 take the fitter's screen-line pass, 5 the character-by-character one.
    for (const std::int32_t width : {160, 9, 5})
        for (const std::string& text : TrickyTexts())
            for (const bool wrap : {true, false})
                for (const std::size_t pieceSize : {1u, 2u, 3u, 7u, 50u, 1000u})
                    for (const bool parallel : {false, true}) {
                        // Piece sizes of 1 and 2 put a cut between nearly all neighbouring
                        // characters, the CR and LF of one line end included; 1000 is longer than
                        // any of the texts, so it covers the uncut run.
                        FitOptions options;
                        // With Ti as the input format the bytes are already codes, so the same
                        // string serves as input and as what the fitter is given.
                        options.from = InputFormat::Ti;
                        options.to = OutputFormat::Ti;
                        options.targetWidth = width;
                        options.wordWrap = wrap;
                        options.pieceSize = pieceSize;
                        options.parallel = parallel;
                        ASSERT_NO_FATAL_FAILURE(ExpectAsWhole(text, text, options));
                    }
}

TEST(Pipeline, AsciiShortcutAgreesWithTheDecoder)
{
    for (const std::string& text : TrickyTexts()) {
        // The two bytes searched for are the ones TrickyTexts uses outside plain text; a text with
        // either of them would not take the shortcut under test.
        if (text.find_first_of("\x01\xAE"s) != std::string::npos)
            continue;  // not ASCII text
        for (const InputFormat from : {InputFormat::Auto, InputFormat::Utf8})
            for (const std::int32_t width : {160, 5})
                for (const std::size_t pieceSize : {1u, 5u, 64u}) {
                    FitOptions options;
                    options.from = from;
                    options.to = OutputFormat::Ti;
                    options.targetWidth = width;
                    options.pieceSize = pieceSize;
                    // LoadText goes through the decoder, so fitting its codes gives what the
                    // shortcut has to match.
                    const gdx::fmt::LoadedText loaded = gdx::fmt::LoadText(text, from);
                    // Word wrap is not set in the options, so the true here has to agree with the
                    // default of FitOptions. The tests below rely on the default width of 160 in
                    // the same way.
                    const gdx::FitResult whole = FitWhole(loaded.codes, width, true);
                    const Outcome out = RunPipeline(text, options);
                    EXPECT_EQ(out.bytes, whole.text)
                        << testing::PrintToString(text) << " width " << width << " piece " << pieceSize;
                    EXPECT_EQ(out.report.modifications, whole.Modifications);
                }
    }
}

TEST(Pipeline, OneStrangerDecidesForTheWholeLongText)
{
    // Long enough to be checked in two halves at once; each case hides one byte in the
    // second half that is no plain ASCII text.
    const std::string prose = std::string(1 << 20, 'a') + "\n" + std::string(50, 'b') + " word\n";
    // Three kinds of stranger: a letter encoded as two bytes of UTF-8, a control code, and a byte
    // that cannot occur in UTF-8. They follow more than a megabyte of plain text, so a check of
    // the first half alone would miss them.
    for (const std::string& stranger : {"caf\xC3\xA9"s, "\x01"s, "\xFF"s}) {
        const std::string text = prose + stranger + "\n";
        FitOptions options;
        const gdx::fmt::LoadedText loaded = gdx::fmt::LoadText(text);
        const Outcome out = RunPipeline(text, options);
        // No output format is set, so the pipeline writes UTF-8, and the fitted codes are turned
        // back into Unicode before comparing.
        const std::string expected =
            gdx::fmt::CodesToUnicode(FitWhole(loaded.codes, 160, true).text).toUtf8().toStdString();
        EXPECT_TRUE(out.bytes == expected) << testing::PrintToString(stranger);  // too long to print
    }
}

TEST(Pipeline, Utf8OutputIsThePlainUnicodeOfEveryCode)
{
    std::string codes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        codes += static_cast<char>(c);
    FitOptions options;
    options.from = InputFormat::Ti;
    // Sixteen codes to a piece cut the 256 many times over, so the conversion to UTF-8 is checked
    // across cuts against one conversion of the whole.
    options.pieceSize = 16;
    const gdx::FitResult whole = FitWhole(codes, 160, true);
    EXPECT_EQ(RunPipeline(codes, options).bytes, gdx::fmt::CodesToUnicode(whole.text).toUtf8().toStdString());
}

TEST(Pipeline, DecodesUnicodeAndReportsWhatBecameQuestionMarks)
{
    FitOptions options;
    options.to = OutputFormat::Ti;
    const Outcome out = RunPipeline("caf\xC3\xA9 \xE2\x98\x83\xE2\x98\x83\n", options);  // café ☃☃
    const gdx::fmt::LoadedText loaded = gdx::fmt::LoadText("caf\xC3\xA9 \xE2\x98\x83\xE2\x98\x83\n");
    EXPECT_EQ(out.bytes, FitWhole(loaded.codes, 160, true).text);
    // Both snowmen are counted, but the character is listed once. The accented letter has a code
    // of its own and appears in neither.
    EXPECT_EQ(out.report.unmapped.count, 2u);
    EXPECT_EQ(out.report.unmapped.chars, QStringLiteral("\u2603"));
}

TEST(Pipeline, WholeDocumentFormats)
{
    // An a is 4 pixels wide, so 40 of them fill the 160 pixels exactly and the 41st goes to a line
    // of its own.
    const std::string text = std::string(41, 'a');
    const std::string fitted = std::string(40, 'a') + "\r\na\r\n";
    FitOptions options;
    options.to = OutputFormat::Rtf;
    const Outcome rtf = RunPipeline(text, options);
    EXPECT_TRUE(rtf.bytes.starts_with("{\\rtf"));
    // Reading the RTF back must give the fitted lines, which shows that the breaks were stored as
    // real line ends and not left to the word processor.
    EXPECT_EQ(gdx::fmt::LoadText(rtf.bytes).codes, fitted);

    options.to = OutputFormat::Calc9x;
    options.varName = QStringLiteral("book");
    const Outcome calc = RunPipeline(text, options);
    EXPECT_TRUE(calc.bytes.starts_with("**TI92P*"));
    // In a calculator variable each line starts with a space and ends in a bare CR, and a zero
    // byte and 0xE0 close the text. The s suffix is needed: without it the literal would end at
    // the zero byte.
    EXPECT_NE(calc.bytes.find(" " + std::string(40, 'a') + "\r a\r \0\xE0"s), std::string::npos);

    options.to = OutputFormat::Calc89;
    // 70000 characters are more than a variable's 16-bit size can count. The sink must not have
    // been called, so the limit is checked before the first byte goes out.
    const Outcome tooLarge = RunPipeline(std::string(70000, 'a'), options);
    EXPECT_TRUE(tooLarge.report.error.Message().contains(QStringLiteral("limit")));
    EXPECT_TRUE(tooLarge.bytes.empty());
}

TEST(Pipeline, StopsWhenTheOutputFails)
{
    FitOptions options;
    options.pieceSize = 10;
    int calls = 0;
    const std::string text =
        std::string(100, 'a') + "\n" + std::string(100, 'b') + "\n" + std::string(100, 'c');
    // The sink accepts the first call and refuses the second. Exactly two calls shows that the run
    // stops at once, although most of the 302 characters are still to come.
    const FitReport report = RunFit(text, options, [&](std::string_view) { return ++calls < 2; });
    EXPECT_TRUE(report.error.Failed());
    EXPECT_EQ(calls, 2);
}

// Lines far longer than a piece are fitted a stretch at a time: words, runs of spaces,
// characters wider than others and characters of no width, in every mix.
TEST(Pipeline, LongLinesFitInStretchesExactlyAsWhole)
{
    std::mt19937 random(20261216);
    // Codes of value zero have no width, so 3000 of them never fill a line, while W is a wide
    // character and breaks often. The third text puts such a run in front of visible words and
    // again at its end.
    std::vector<std::string> texts = {std::string(3000, '\0'), std::string(2000, 'W'),
        std::string(500, '\0') + std::string(700, 'a') + " b\n" + std::string(900, '\0')};
    // The s suffix on two of these keeps their zero bytes; as plain literals they would stop at
    // the first one.
    const std::string alphabets[] = {
        "aaaaabbbmmiW .,", "aaaa \0\0\0\0\0\0W"s, "\0\0\0\0\0\0\0 a"s, "\xAE\xAE a"};
    for (int n = 0; n < 24; ++n) {
        const std::string& alphabet = alphabets[n % 4];
        std::string text(500 + random() % 2500, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        // Every third text gets one line end at a random place; the others stay a single line of
        // 500 to 2999 characters, many pieces long.
        if (n % 3 == 0)
            text[random() % text.size()] = '\n';
        texts.push_back(text);
    }
    for (const std::string& text : texts)
        for (const bool wrap : {true, false})
            for (const std::size_t pieceSize : {1u, 3u, 16u, 100u})
                for (const InputFormat from : {InputFormat::Ti, InputFormat::Auto}) {
                    FitOptions options;
                    options.from = from;
                    options.to = OutputFormat::Ti;
                    options.wordWrap = wrap;
                    options.pieceSize = pieceSize;
                    // The codes are loaded again for each format, because a byte such as 0xAE is a
                    // code as it stands in Ti input but goes through detection and decoding in
                    // Auto.
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectAsWhole(text, gdx::fmt::LoadText(text, from).codes, options));
                }
}

// The tool names the command lines the layout breaks as the processed-text window does, in
// pieces on two threads, whichever way the text reaches the fitter.
TEST(Pipeline, NamesTheCommandLinesItBreaksAsTheWindowDoes)
{
    std::mt19937 random(20261217);
    // clang-format off
    const std::vector<std::string> lines = {
        "_CHA", "_BRK", "_PIC lamp", "_TIL The Lighthouse", "_TIL The Lighthouse Keeper of the Northern Isles",
        "_PIC " + std::string(60, 'm'), "_TILE of a word", "x_TIL not a command", "_TI", "_TIL " + std::string(50, '\0'),
        "The keeper climbed the stairs of the lighthouse every evening.", "", " _TIL indented",
        "_TIL " + std::string(200, 'a'), "_CHA\x01\x01\x01\x01 " + std::string(40, 'W'),
        // "_TIL " is 16 pixels wide, an a 4: as wide as the TI-89's and the TI-92+'s screen, and wider.
        "_TIL " + std::string(36, 'a'), "_TIL " + std::string(37, 'a'), "_TIL " + std::string(56, 'a'),
        "_PIC " + std::string(57, 'a')};
    const std::string lineEnds[] = {"\n", "\r\n", "\r"};
    std::vector<std::string> texts = {
        "_TIL " + std::string(3000, 'b') + "\n_TIL short\n_PIC " + std::string(45, 'c'),  // one line many pieces long
        "_TIL " + std::string(3000, '\0') + "\n",                                         // ... and of no width
    };
    // clang-format on
    std::string many;
    // Twenty-five command lines are more than the 20 a report lists, so the full count and the
    // list can be told apart.
    for (int n = 0; n < 25; ++n)
        many += "_TIL Chapter " + std::to_string(n) + " of the very long book about the keeper\n";
    texts.push_back(many);
    for (int n = 0; n < 24; ++n) {
        std::string text;
        // Up to 29 lines. Texts with an even n use LF alone; those with an odd n mix LF, CR LF and
        // a bare CR, so a command may follow any of the three.
        for (int k = 0, count = int(random() % 30); k < count; ++k)
            text += lines[random() % lines.size()] + lineEnds[random() % (n % 2 ? 3 : 1)];
        texts.push_back(text);
        // A character outside ASCII sends the text through the decoder.
        texts.push_back(text + "_TIL Caf\xC3\xA9 au lait\n");
    }
    for (const std::string& text : texts)
        for (const InputFormat from : {InputFormat::Auto, InputFormat::Ti})
            for (const std::int32_t width : {160, 240, 5})
                for (const bool wrap : {true, false})
                    for (const std::size_t pieceSize : {1u, 16u, 1000u}) {
                        FitOptions options;
                        options.from = from;
                        options.to = OutputFormat::Ti;
                        options.targetWidth = width;
                        options.wordWrap = wrap;
                        options.pieceSize = pieceSize;
                        // The same bytes can give different codes: the two bytes of the accented
                        // letter become one character in Auto and stay two codes in Ti, which
                        // changes where a line breaks.
                        const std::string codes = gdx::fmt::LoadText(text, from).codes;
                        // The expected list comes from a helper of the tests, so the window's
                        // function and the pipeline are each held against a third result and not
                        // just against each other.
                        const std::vector<gdx::SplitCommand> expected =
                            gdx::test::FittedSplitCommands(codes, width, wrap);
                        ASSERT_EQ(gdx::SplitCommandLines(codes, width, wrap),
                            expected);  // as the window finds them
                        const FitReport report = RunPipeline(text, options).report;
                        SCOPED_TRACE(testing::Message() << testing::PrintToString(text) << " width " << width
                                                        << " wrap " << wrap << " piece " << pieceSize);
                        // The count covers all broken command lines, including those past the 20
                        // that are listed.
                        ASSERT_EQ(report.splitCommandCount, expected.size());
                        // The type is spelled out because std::min cannot deduce one from a size
                        // and an int. Taking the smaller number also keeps the range below inside
                        // the list when fewer than 20 lines were broken.
                        const std::size_t named = std::min<std::size_t>(expected.size(), 20);
                        ASSERT_EQ(report.splitCommands,
                            std::vector<gdx::SplitCommand>(expected.begin(), expected.begin() + named));
                    }
}
