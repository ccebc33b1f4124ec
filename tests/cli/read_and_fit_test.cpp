// SPDX-License-Identifier: GPL-3.0-or-later
// A long input is read and fitted a part at a time; whatever the parts hold and wherever
// they are cut, the output and the report must be those of the whole text fitted at once.
#include "cli/pipeline/read_and_fit.h"
#include "formats/charset/plain_text.h"

#include "test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using gdx::cli::FitOptions;
using gdx::cli::FitReport;
using gdx::cli::OutputFormat;
using gdx::fmt::InputFormat;
using namespace std::string_literals;

namespace {

struct Outcome {
    std::string bytes;
    FitReport report;
    gdx::fmt::Failure readError;
    int takenBack = 0;  // how often the output was taken back
};

// `takeBack`: the output can be taken back, as a file's can, so that parts beyond ASCII may
// go out before the last byte shows whether the text is UTF-8.
Outcome ReadAndFitPath(const QByteArray& path, const FitOptions& options, bool takeBack = true)
{
    Outcome out;
    gdx::cli::InputFile input;
    out.readError = input.Open(path, QStringLiteral("input"));
    if (out.readError.Failed())
        return out;
    gdx::cli::TakeBack back;
    if (takeBack)
        back = [&] {
            out.bytes.clear();
            ++out.takenBack;
            return true;
        };
    out.report = gdx::cli::ReadAndFit(
        input, options,
        [&](std::string_view bytes) {
            out.bytes += bytes;
            return true;
        },
        back, out.readError);
    return out;
}

Outcome Whole(const std::string& text, const FitOptions& options)
{
    Outcome out;
    out.report = gdx::cli::RunFit(text, options, [&](std::string_view bytes) {
        out.bytes += bytes;
        return true;
    });
    return out;
}

// `text` read a part at a time as `options` ask gives what the whole text gives.
void ExpectSameRun(const std::string& text, const Outcome& parts, const FitOptions& options)
{
    const Outcome whole = Whole(text, options);
    ASSERT_FALSE(parts.readError.Failed()) << parts.readError.Message().toStdString();
    EXPECT_EQ(parts.report.inputError, whole.report.inputError);
    EXPECT_EQ(parts.bytes, whole.bytes);
    EXPECT_EQ(parts.report.error, whole.report.error);
    EXPECT_EQ(parts.report.fileSize, whole.report.fileSize);
    EXPECT_EQ(parts.report.modifications, whole.report.modifications);
    EXPECT_EQ(parts.report.nulLine, whole.report.nulLine);
    EXPECT_EQ(parts.report.unmapped.count, whole.report.unmapped.count);
    EXPECT_EQ(parts.report.unmapped.chars, whole.report.unmapped.chars);
    EXPECT_EQ(parts.report.unmapped.at, whole.report.unmapped.at);
    EXPECT_EQ(parts.report.unmapped.standIns, whole.report.unmapped.standIns);
    EXPECT_EQ(parts.report.unmapped.standInCount, whole.report.unmapped.standInCount);
    EXPECT_EQ(parts.report.splitCommandCount, whole.report.splitCommandCount);
    EXPECT_EQ(parts.report.splitCommands, whole.report.splitCommands);
}

// Plain ASCII lines with every kind of line end, long enough for many small parts.
std::string Lead(int lines)
{
    static const std::string kinds[] = {"The keeper climbed the stairs.\n", "He lit the lamp\r\n",
        "and watched\r", "the sea, wider than the screen of any calculator.\n", "\n"};
    std::string lead;
    for (int n = 0; n < lines; ++n)
        lead += kinds[n % 5];
    return lead;
}

// What may follow a plain ASCII beginning, and what the whole text makes of it.
std::vector<std::string> Tails()
{
    return {
        "", "x", "ab", "\n", "x\n",
        "caf\xC3\xA9 au lait\n",           // UTF-8 further on
        "a snow\xE2\x98\x83man\n",         // no calculator character: a "?"
        "\xC3\xA9", "\n\xC3\xA9",          // the text's last line a single code
        "a \xFF byte that is no UTF-8\n",  // the whole text becomes raw codes
        "\xEF\xBB\xBF"
        "a byte order mark inside\n",
        "a NUL \0 inside\n"s, "\x01\x02 control codes\n", "{\\rtf1 no document this late}\n",
        "_TIL " + std::string(60, 'a') + "\n_PIC lamp\n",  // a command line the layout breaks
        std::string(300, 'w') + "\n" + Lead(3),            // a line longer than a part
    };
}

FitOptions Options(InputFormat from, OutputFormat to, std::int32_t width, bool wrap, std::size_t part)
{
    FitOptions options;
    options.from = from;
    options.to = to;
    options.targetWidth = width;
    options.wordWrap = wrap;
    options.partSize = part;
    options.pieceSize = 16;
    return options;
}

class ReadAndFitTest : public testing::Test {
protected:
    QByteArray Write(const std::string& text)
    {
        const QString path = dir_.filePath(QStringLiteral("input.txt"));
        gdx::cli::test::WriteFile(path, QByteArray::fromStdString(text));
        return QFile::encodeName(path);
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(ReadAndFitTest, PartsFitAsTheWholeTextWhateverFollowsThePlainBeginning)
{
    std::vector<std::string> texts;
    for (const std::string& tail : Tails()) {
        texts.push_back(Lead(12) + tail);
        texts.push_back(Lead(7) + tail + Lead(6));
    }
    // Broken command lines in many parts: numbered across them, the first twenty named.
    std::string chapters;
    for (int n = 0; n < 26; ++n)
        chapters +=
            Lead(n % 3) + "_TIL Chapter " + std::to_string(n) + " of the very long book about the keeper\n";
    texts.push_back(chapters);
    texts.push_back(chapters + "caf\xC3\xA9\n");
    for (const std::string& text : texts) {
        const QByteArray path = Write(text);
        for (const InputFormat from : {InputFormat::Auto, InputFormat::Utf8})
            for (const std::int32_t width : {160, 5})
                // Parts shorter than a line go on whole at once; longer ones are cut.
                for (const std::size_t part : {3u, 50u, 53u, 60u, 64u, 71u, 90u, 128u, 1000u}) {
                    const FitOptions options = Options(from, OutputFormat::Ti, width, width == 160, part);
                    SCOPED_TRACE(testing::Message() << testing::PrintToString(text) << " from " << int(from)
                                                    << " width " << width << " part " << part);
                    ASSERT_NO_FATAL_FAILURE(ExpectSameRun(text, ReadAndFitPath(path, options), options));
                }
    }
}

TEST_F(ReadAndFitTest, EveryTextOutputAndCutAgreesWithTheWholeText)
{
    // Random texts over an alphabet of words, line ends, command lines and strangers, cut
    // into parts of every small size, so that each kind of byte lands at a part's edge.
    std::mt19937 random(20261216);
    const std::vector<std::string> alphabet = {"keeper ", "a", " ", "  ", "\n", "\r\n", "\r", "\n_TIL ",
        "\n_PIC ", std::string(45, 'm'), "\xC3\xA9", "\xFF", "\0"s, "\x01"};
    for (int n = 0; n < 150; ++n) {
        std::string text;
        const bool plain = n % 3 != 0;  // mostly plain ASCII, as long books are
        for (int k = 0, count = 20 + int(random() % 200); k < count; ++k)
            text += alphabet[random() % (plain ? 10 : alphabet.size())];
        const QByteArray path = Write(text);
        for (const OutputFormat to : {OutputFormat::Ti, OutputFormat::Utf8, OutputFormat::Rtf}) {
            const std::size_t part = 40 + random() % 100;
            const FitOptions options = Options(InputFormat::Auto, to, n % 5 == 0 ? 9 : 160, n % 4 != 0, part);
            SCOPED_TRACE(
                testing::Message() << testing::PrintToString(text) << " to " << int(to) << " part " << part);
            ASSERT_NO_FATAL_FAILURE(ExpectSameRun(text, ReadAndFitPath(path, options), options));
        }
    }
}

TEST_F(ReadAndFitTest, APipeThatGivesLittleAtATimeFitsAsTheWholeText)
{
    const std::string text = Lead(40) + "caf\xC3\xA9\n" + Lead(5);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < text.size(); at += 7)
            if (::write(ends[1], text.data() + at, std::min<std::size_t>(7, text.size() - at)) < 0)
                break;
        ::close(ends[1]);
    });
    const FitOptions options = Options(InputFormat::Auto, OutputFormat::Utf8, 160, true, 20);
    const Outcome parts = ReadAndFitPath("/dev/fd/" + QByteArray::number(ends[0]), options);
    writer.join();
    ::close(ends[0]);
    ExpectSameRun(text, parts, options);
}

// A pipe keeps what it read: parts beyond ASCII go out as they come, and a late byte that is
// no UTF-8 takes them back and fits the kept text whole, as from a file.
TEST_F(ReadAndFitTest, APipeKeepsWhatItReadSoThatALateByteCanTakeItAllBack)
{
    const struct {
        const char* name;
        std::string tail;
        int takenBack;
    } endings[] = {
        {"UTF-8 to the end", "the end.\n", 0},
        {"a late byte that is no UTF-8", "the \xFF end.\n", 1},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        const std::string text = Lead(200) + "caf\xC3\xA9 au lait\n" + Lead(300) + ending.tail;
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([&] {
            for (std::size_t at = 0; at < text.size(); at += 4096)
                if (::write(ends[1], text.data() + at, std::min<std::size_t>(4096, text.size() - at)) < 0)
                    break;
            ::close(ends[1]);
        });
        const FitOptions options = Options(InputFormat::Auto, OutputFormat::Utf8, 160, true, 256);
        const Outcome parts = ReadAndFitPath("/dev/fd/" + QByteArray::number(ends[0]), options);
        writer.join();
        ::close(ends[0]);
        ExpectSameRun(text, parts, options);
        EXPECT_EQ(parts.takenBack, ending.takenBack);
    }
}

TEST_F(ReadAndFitTest, AFailingOutputStopsBothWorkers)
{
    const std::string text = Lead(400);
    const QByteArray path = Write(text);
    const FitOptions options = Options(InputFormat::Auto, OutputFormat::Ti, 160, true, 64);
    const std::string whole = Whole(text, options).bytes;

    // The output refuses its third piece: the run ends, saying so, with what went out before.
    int calls = 0;
    std::string out;
    gdx::fmt::Failure readError;
    gdx::cli::InputFile input;
    ASSERT_FALSE(input.Open(path, QStringLiteral("input")).Failed());
    const FitReport report = gdx::cli::ReadAndFit(
        input, options,
        [&](std::string_view bytes) {
            if (++calls == 3)
                return false;
            out += bytes;
            return true;
        },
        {}, readError);
    EXPECT_EQ(report.error.reason, QStringLiteral("the output could not be written"));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(whole.substr(0, out.size()), out);

    // Memory that runs out while a part goes out reaches the caller, and nothing hangs.
    gdx::cli::InputFile again;
    ASSERT_FALSE(again.Open(path, QStringLiteral("input")).Failed());
    calls = 0;
    EXPECT_THROW(gdx::cli::ReadAndFit(
                     again, options,
                     [&](std::string_view) -> bool {
                         if (++calls == 5)
                             throw std::bad_alloc();
                         return true;
                     },
                     {}, readError),
        std::bad_alloc);
}

TEST_F(ReadAndFitTest, ALastLineOfOneCodeEndsInABreakAsInTheWholeText)
{
    // The input may end right where a part is full, its last part then one character
    // behind a line end: every part size from a line's length to the whole text's meets that.
    for (const std::string& last : {"\xC3\xA9"s, "\xFF"s, "\xC3\xA9\xC3\xA9"s}) {
        const std::string text = Lead(6) + last;
        const QByteArray path = Write(text);
        for (const std::int32_t width : {160, 5})
            for (std::size_t part = 50; part <= text.size(); ++part) {
                const FitOptions options = Options(InputFormat::Auto, OutputFormat::Ti, width, true, part);
                SCOPED_TRACE(testing::Message()
                    << testing::PrintToString(last) << " width " << width << " part " << part);
                ASSERT_NO_FATAL_FAILURE(ExpectSameRun(text, ReadAndFitPath(path, options), options));
            }
    }
}

TEST(ReadAndFitParts, OnlyPlainTextForAnOutputOfAnyLengthComesInParts)
{
    struct Case {
        const char* name;
        std::string start;
        InputFormat from;
        OutputFormat to;
        bool parts;
    };
    const std::string prose = "The keeper climbed the stairs.\n";
    const Case cases[] = {
        {"plain text", prose, InputFormat::Auto, OutputFormat::Utf8, true},
        {"to calculator codes", prose, InputFormat::Auto, OutputFormat::Ti, true},
        {"to RTF", prose, InputFormat::Auto, OutputFormat::Rtf, true},
        // The whole text may still be refused at its last byte.
        {"strict UTF-8", prose, InputFormat::Utf8, OutputFormat::Utf8, false},
        {"raw codes", prose, InputFormat::Ti, OutputFormat::Utf8, false},
        // A text variable has a largest size, a group file splits the whole text.
        {"to a text variable", prose, InputFormat::Auto, OutputFormat::Calc89, false},
        {"to a group file", prose, InputFormat::Auto, OutputFormat::Group89, false},
        // Starts that other kinds of file share, though plain ASCII.
        {"RTF", "{\\rtf1\\ansi " + prose, InputFormat::Auto, OutputFormat::Utf8, false},
        {"PDF", "%PDF-1.4\n" + prose, InputFormat::Auto, OutputFormat::Utf8, false},
    };
    for (const Case& c : cases) {
        FitOptions options;
        options.from = c.from;
        options.to = c.to;
        EXPECT_EQ(gdx::cli::FitRun::TakesParts(c.start, options), c.parts) << c.name;
    }
    FitOptions chosen;
    chosen.inputVar = QStringLiteral("main\\text");
    EXPECT_FALSE(gdx::cli::FitRun::TakesParts(prose, chosen)) << "a variable chosen from a calculator file";
}

namespace {

// Prose as books have it: ASCII words, and every few words a character beyond ASCII (curly
// quotes, dashes, accents, a composed and a decomposed é, a barred x, characters the
// calculator lacks, stand-ins), with every kind of line end.
std::string Book(std::mt19937& random, int words)
{
    // clang-format off
    const std::vector<std::string> alphabet = {
        "keeper ", "lamp ", "the ", "sea ", "\n", "\r\n", "\r", "\n\n", "\n_TIL ", " ",
        "\xE2\x80\x9CIndeed,\xE2\x80\x9D she said \xE2\x80\x94 ", "l\xE2\x80\x99\xC3\xA9t\xC3\xA9 ",
        "caf\xC3\xA9 ", "na\xC3\xAFve ", "cafe\xCC\x81 ",     // é composed by NFC from e and a mark
        "x\xCC\x84 ", "y\xCC\x84", "\xCC\x81",                // a barred x and y; a mark alone
        "\xE2\x98\x83 ", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80 ",   // no calculator character: "?"
        "\xC5\x93uvre ", "\xE2\x82\xAC ", "\xE2\x80\xA6",      // stand-ins
        "\xE2\x80\xA8", "\xC2\xA0", "\xC2\xAD", "\xE2\x84\xAB",  // a line separator, invisible and composed ones
        "\0"s, "\t",
    };
    // clang-format on
    std::string text;
    for (int k = 0; k < words; ++k)
        text += alphabet[random() % (k % 3 == 0 ? alphabet.size() : 10)];
    return text;
}

}  // namespace

TEST_F(ReadAndFitTest, UnicodeBooksComeInPartsAndFitAsTheWholeText)
{
    // A late byte that is not UTF-8 turns the whole text into calculator codes: the parts
    // already out are taken back and the text is fitted whole once more. Without a way to take them back, the
    // text goes whole from its first part beyond ASCII.
    std::mt19937 random(20261216);
    struct Ending {
        const char* name;
        std::string tail;
        bool takenBack;
    };
    const Ending endings[] = {
        {"UTF-8 to the end", "the end.\n", false},
        {"a late byte that is no UTF-8", "the \xFF end.\n", true},
        {"late calculator codes", "\x8A\xA3\xB0 raw codes\n", true},
        {"a cut sequence at the very end", "the end \xC3", true},
        {"late control codes, which keep their number", "a bell \x07 rings \x7F\n", false},
        {"a late byte order mark", "\xEF\xBB\xBFmark\n", false},
    };
    for (int n = 0; n < 24; ++n) {
        const std::string book =
            (n % 4 == 0 ? "\xEF\xBB\xBF"s : ""s) + Book(random, 60 + int(random() % 400));
        for (const Ending& ending : endings) {
            const std::string text = book + ending.tail;
            const QByteArray path = Write(text);
            const OutputFormat to = n % 3 == 0 ? OutputFormat::Ti
                : n % 3 == 1                   ? OutputFormat::Utf8
                                               : OutputFormat::Rtf;
            const std::size_t part = 40 + random() % 200;
            const FitOptions options = Options(InputFormat::Auto, to, n % 5 == 0 ? 5 : 160, n % 4 != 1, part);
            SCOPED_TRACE(testing::Message() << ending.name << ": " << testing::PrintToString(text) << " to "
                                            << int(to) << " part " << part);
            const Outcome parts = ReadAndFitPath(path, options);
            ASSERT_NO_FATAL_FAILURE(ExpectSameRun(text, parts, options));
            // Taken back only when a part beyond ASCII went out before the late byte.
            if (!ending.takenBack) {
                EXPECT_EQ(parts.takenBack, 0);
            } else if (text.size() > 3 * part) {
                EXPECT_EQ(parts.takenBack, 1);
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSameRun(text, ReadAndFitPath(path, options, false), options));
        }
    }
}

TEST(ReadAndFitParts, APartDecodesAloneAsWithinTheWholeText)
{
    // Each part's codes and unmapped characters, joined, are the whole text's.
    std::mt19937 random(7);
    for (int n = 0; n < 300; ++n) {
        std::string text = Book(random, 20 + int(random() % 300));
        if (!gdx::fmt::DecodesAlone(text))
            continue;
        const gdx::fmt::DecodedText whole = gdx::fmt::DecodePlainText(text);
        ASSERT_TRUE(whole.utf8);
        // Cut behind a line feed, as parts are.
        const std::size_t lf = text.find('\n', random() % text.size());
        const std::size_t cut = lf == std::string::npos ? text.size() : lf + 1;
        gdx::fmt::DecodedPart first, second;
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_TRUE(gdx::fmt::DecodeUtf8Part(std::string_view(text).substr(0, cut), true, first));
        ASSERT_TRUE(gdx::fmt::DecodeUtf8Part(std::string_view(text).substr(cut), false, second));
        EXPECT_EQ(std::string(first.Codes()) + std::string(second.Codes()), whole.codes);
        gdx::fmt::Unmapped joined = first.unmapped;
        gdx::fmt::UnmappedTally(joined).Add(second.unmapped, first.length);
        EXPECT_EQ(joined.chars, whole.unmapped.chars);
        EXPECT_EQ(joined.at, whole.unmapped.at);
        EXPECT_EQ(joined.standIns, whole.unmapped.standIns);
        EXPECT_EQ(joined.standInCount, whole.unmapped.standInCount);
    }
    EXPECT_FALSE(gdx::fmt::DecodesAlone("caf\xC3\xA9 \xFF"));
    EXPECT_FALSE(gdx::fmt::DecodesAlone("an unfinished \xE2\x80"));
}
