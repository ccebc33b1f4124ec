// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built glimmerdex-fit as a user would: arguments, standard input and output, files.
#include "core/fitting/line_fitter.h"
#include "formats/charset/charset.h"
#include "formats/documents/document_readers.h"
#include "tests/cli/test_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;
using gdx::cli::test::FileBytes;
using gdx::cli::test::RunTool;
using gdx::cli::test::ToolRun;
using gdx::cli::test::WriteFile;

namespace {

// The length is passed explicitly so that NUL bytes inside the string survive; building from a
// bare `char*` would stop at the first one. The raw-code and calculator-file tests depend on this.
QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The only thing left in `dir` should be what the test put there.
QStringList Entries(const QTemporaryDir& dir)
{
    // The qualified call reaches the shared helper, which also lists hidden files and sorts by
    // name. Comparisons with a literal list therefore need that list in name order.
    return gdx::cli::test::Entries(dir.path());
}

// The expected breaks rest on pixel widths: an 'a' or a 'b' takes 4 pixels and a space 2. Thirty
// 'a' and a space make 30 * 4 + 2 = 122, which leaves 38 of the default 160 pixels, room for nine
// 'b' (36) but not for ten.
const std::string kAs30 = std::string(30, 'a');
const std::string kBs15 = std::string(15, 'b');

}  // namespace

// With wrapping, the line breaks after the space and the run of 'b' moves down whole; with
// --no-wrap it is filled to the last character that fits, nine 'b' here. On 240 pixels the whole
// text needs 122 + 15 * 4 = 182, so it stays on one line.
TEST(Tool, FitsWithTheChosenWidthAndWrap)
{
    const std::string text = kAs30 + " " + kBs15;
    // `stats` is the exact text expected on standard error. Its file size is not the number of
    // bytes on standard output: the first case writes 30 + 1 + 2 + 15 + 2 = 50 bytes and reports
    // 55.
    struct Case {
        QStringList arguments;
        std::string out;
        const char* stats;
        // clang-format off
    } cases[] = {
        {{}, kAs30 + " \r\n" + kBs15 + "\r\n", "file size: 55 bytes\nmodifications: 2\n"},
        {{"--no-wrap"}, kAs30 + " " + std::string(9, 'b') + "\r\n" + std::string(6, 'b') + "\r\n",
         "file size: 55 bytes\nmodifications: 2\n"},
        {{"--target", "ti92p"}, text + "\r\n", "file size: 53 bytes\nmodifications: 1\n"},
        {{"--target", "ti89", "-"}, kAs30 + " \r\n" + kBs15 + "\r\n", "file size: 55 bytes\nmodifications: 2\n"},
        // 30 'a' and the space are 122 pixels: the first 'b' already overflows.
        {{"--target", "122"}, kAs30 + " \r\n" + kBs15 + "\r\n", "file size: 55 bytes\nmodifications: 2\n"},
        {{"--target", "1000"}, text + "\r\n", "file size: 53 bytes\nmodifications: 1\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The text goes in on standard input, both without a file argument and with "-". Since
        // --stats is appended last, the "-" case also checks that an option is still accepted
        // after an operand.
        const ToolRun run = RunTool(QStringList(c.arguments) << QStringLiteral("--stats"), Bytes(text));
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, Bytes(c.out));
        EXPECT_EQ(run.err, QByteArray(c.stats));
    }
}

TEST(Tool, StatisticsOnlyWhenAsked)
{
    // The input has no line end, yet the output gets CR LF: the last line is closed like the
    // others.
    const ToolRun run = RunTool({}, "ab");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("ab\r\n"));
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_EQ(RunTool({"--stats"}, "x").err, QByteArray("file size: 6 bytes\nmodifications: 0\n"));
}

// The expected text comes from the fitting library itself, called in-process with the width and
// wrapping that the tool uses by default. The test therefore checks that the command line adds or
// converts nothing, not that the layout is right.
TEST(Tool, RawCodesPassThroughWithOnlyTheBreaksAdded)
{
    std::string codes;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end. The codes include NUL, CR and LF.
    for (int c = 0; c < 256; ++c)
        codes += static_cast<char>(c);
    // Fifty equal codes without a space form a run that has to be broken in its middle.
    codes += "\n\r" + std::string(50, '\xAE');
    gdx::PlainFitHost host(160, true);
    const gdx::FitResult fitted = gdx::FitLines(codes, host);
    // Guards the comparison below: if the library had changed next to nothing, an output equal to
    // the input would prove little about the added breaks.
    ASSERT_GT(fitted.Modifications, 1);

    const ToolRun run = RunTool({"--from", "ti", "--to", "ti"}, Bytes(codes));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Bytes(fitted.text));
}

TEST(Tool, WritesFilesThroughASafeSave)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    WriteFile(in, "caf\xC3\xA9\n");
    // `starts` is matched at the beginning of the written file and `contains` anywhere in it,
    // because the calculator and RTF formats wrap the text in data of their own that the test does
    // not spell out.
    struct Case {
        QStringList arguments;
        QString output;
        QByteArray starts;
        QByteArray contains;
        // clang-format off
    } cases[] = {
        {{"-o", dir.filePath("out.txt")}, dir.filePath("out.txt"), "caf\xC3\xA9\r\n", ""},
        {{"--to", "ti", "--output", dir.filePath("out.ti")}, dir.filePath("out.ti"), "caf", ""},
        {{"--to", "rtf", "-o", dir.filePath("out.rtf")}, dir.filePath("out.rtf"), "{\\rtf", "caf"},
        // The variable is named after the file, made valid.
        {{"--to", "89t", "-o", dir.filePath("My Book.89t")}, dir.filePath("My Book.89t"), "**TI89**", "mybook"},
        {{"--to", "9xt", "--name", "t1", "--folder", "notes", "-o", dir.filePath("b.9xt")},
         dir.filePath("b.9xt"), "**TI92P*", "notes"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The input file goes last, after the options of the case. All cases share one folder, so
        // each needs its own output name for the count after the loop to hold.
        const ToolRun run = RunTool(QStringList(c.arguments) << in);
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        const QByteArray written = FileBytes(c.output);
        EXPECT_TRUE(written.startsWith(c.starts)) << written.left(40).toStdString();
        EXPECT_TRUE(written.contains(c.contains));
    }
    // Six is in.txt plus one output for each of the five cases. The listing includes hidden files,
    // so a leftover temporary file would make it seven; a new case has to raise the number.
    EXPECT_EQ(Entries(dir).size(), 6) << Entries(dir).join(u' ').toStdString();  // no temporary files left
}

TEST(Tool, CalculatorFileToStandardOutput)
{
    // Without -o the binary file goes to standard output. That is accepted here because RunTool
    // reads it through a pipe; on a terminal the same arguments are refused, as a later test
    // shows.
    const ToolRun run = RunTool({"--to", "89t"}, "line one\nline two\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("**TI89**"));
    EXPECT_TRUE(run.out.contains("text"));  // the default variable name
    // The `s` suffix makes a std::string of the full literal length, so the leading NULs and the
    // one before the last byte take part in the search. Each line is stored with a space in front
    // and a CR behind.
    EXPECT_TRUE(run.out.contains(Bytes("\0\0 line one\r line two\r \0\xE0"s)));
}

TEST(Tool, WarnsOnceAboutCharactersWithoutEquivalent)
{
    // The snowman occurs twice and the other character once, so the warning counts three
    // occurrences but lists two characters, each once and in order of first appearance.
    const ToolRun run = RunTool({}, "\xE2\x98\x83 and \xE2\x98\x83 and \xE4\xB8\xAD\n");  // ☃ ☃ 中
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("? and ? and ?\r\n"));
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_TRUE(run.err.startsWith("glimmerdex-fit: warning: 3 "));
    EXPECT_TRUE(run.err.contains("\xE2\x98\x83\xE4\xB8\xAD\n")) << run.err.toStdString();
}

// A character with a readable stand-in is named with what it became, on a line of its own;
// a long list is cut short.
TEST(Tool, WarnsWhatTookAStandIn)
{
    // The literal is split before the 5 because a hexadecimal escape takes every hex digit that
    // follows: \xAC and 5 written together would be read as one escape.
    const ToolRun run = RunTool({},
        "\xC5\x93uvre \xE2\x82\xAC"
        "5 \xC2\xBD \xE4\xB8\xAD \xC5\x93\n");  // œuvre €5 ½ 中 œ
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("oeuvre EUR5 1/2 ? oe\r\n"));
    EXPECT_EQ(run.err,
        QByteArray("glimmerdex-fit: warning: 1 character(s) with no calculator equivalent became \"?\": "
                   "\xE4\xB8\xAD\n"
                   "glimmerdex-fit: warning: 4 character(s) with no calculator equivalent took a stand-in: "
                   "\xC5\x93 became oe, \xE2\x82\xAC became EUR, \xC2\xBD became 1/2\n"));

    // Ten different ones: eight are named.
    const ToolRun many = RunTool({},
        "\xC5\x93\xC5\x92\xE2\x82\xAC\xC2\xBD\xC2\xBC\xC2\xBE\xE2\x84\xA2"
        "\xEF\xAC\x81\xEF\xAC\x82\xC4\xB3\n");  // œŒ€½¼¾™ﬁﬂĳ
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_EQ(many.err.count('\n'), 1);
    EXPECT_TRUE(many.err.endsWith(" became fi and 2 more\n")) << many.err.toStdString();
}

// These failures happen after the arguments have been accepted, so they exit with 1; mistakes in
// the arguments themselves exit with 2. Each must give a single line on standard error and nothing
// on standard output.
TEST(Tool, FailuresSayWhatWentWrongAndLeaveNoFile)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.89t"));
    WriteFile(kept, "old contents");
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    // 70000 characters exceed the 65535 that the calculator format allows even before any line
    // break is added, so both calculator cases fail on size whatever the layout does.
    WriteFile(big, QByteArray(70000, 'a'));
    struct Case {
        QStringList arguments;
        const char* says;
        // clang-format off
    } cases[] = {
        {{dir.filePath("missing.txt")}, "Cannot read"},
        {{"-o", dir.filePath("no/such/dir/out.txt"), big}, "Cannot write"},
        {{"--to", "89t", "-o", kept, big}, "65535"},
        {{"--to", "9xt", "-o", dir.filePath("new.9xt"), big}, "too large"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("glimmerdex-fit: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1);
    }
    // The too-large case aimed at an existing file, which must keep its old contents. The listing
    // below then shows that the other failed runs left neither a partial output nor a temporary
    // file.
    EXPECT_EQ(FileBytes(kept), QByteArray("old contents"));
    EXPECT_EQ(Entries(dir), QStringList({"big.txt", "kept.89t"}));
}

TEST(Tool, UsageErrorsExitWithTwo)
{
    // The list covers unknown options, a missing value, bad or out-of-range widths, unknown
    // formats, a second input file, and variable or folder names that break the naming rules. The
    // files named here need not exist, since the run must end before any is opened.
    const QStringList cases[] = {
        {"--bogus"},
        {"--target"},
        {"--target", "ti83"},
        {"--target", "0"},
        {"--target", "-5"},
        {"--target", "99999999999"},
        {"--from", "latin1"},
        {"--to", "pdf"},
        {"a.txt", "b.txt"},
        {"--name", "book"},  // only for calculator files
        {"--to", "89t", "--name", "Book"},
        {"--to", "89t", "--name", "toolongname"},
        {"--to", "9xt", "--folder", "1st"},
    };
    for (const QStringList& arguments : cases) {
        // Text is supplied on standard input so that a tool which overlooked the mistake would lay
        // it out and fail the check for empty output, instead of passing by having nothing to do.
        const ToolRun run = RunTool(arguments, "text");
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("glimmerdex-fit: ")) << run.err.toStdString();
    }
}

TEST(Tool, HelpAndVersion)
{
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
        {"--target", "--no-wrap", "--from", "--to", "--output", "--name", "--folder", "--stats", "--version"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    // Offered only where it is handled: this tool has no Qt options to add to the help.
    EXPECT_FALSE(help.out.contains("--help-all"));
    for (const char* option : {"--version", "-v"}) {
        const ToolRun version = RunTool({option});
        EXPECT_EQ(version.exitCode, 0) << option;
        // GLIMMERDEX_VERSION must be defined as a string literal, because it is joined to its
        // neighbours at compile time. The whole text is compared, so any change of wording in the
        // tool has to be made here too.
        EXPECT_EQ(version.out,
            QByteArray("glimmerdex-fit (Glimmerdex Information Sizer) " GLIMMERDEX_VERSION "\n"
                       "Copyright (C) 2026 Quorvane\n"
                       "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                       "This is free software: you are free to change and redistribute it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n"))
            << option;
        EXPECT_TRUE(version.err.isEmpty()) << option;
    }
}

// An option the tool does not offer is a usage error, never a run that reads the input.
TEST(Tool, HelpAllIsNotARun)
{
    // With text waiting on standard input, a tool that ignored the unknown option would print "hi"
    // and exit with 0.
    const ToolRun run = RunTool({"--help-all"}, "hi\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    EXPECT_TRUE(run.err.contains("help-all")) << run.err.constData();
}

// /dev/full opens normally but refuses each write with "no space left on device", so the failure
// shows up only when the text is written out. RunTool always reads standard output through a pipe,
// which is why QProcess is set up by hand here.
TEST(Tool, HelpAndVersionSayWhyTheyCouldNotBeWritten)
{
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(GLIMMERDEX_FIT), {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(60000)) << option;
        EXPECT_EQ(process.exitCode(), 1) << option;
        EXPECT_EQ(process.readAllStandardError(),
            "glimmerdex-fit: Cannot write standard output: no space left on device.\n")
            << option;
    }
}

namespace {

// `exitCode` stays -1 when the fork fails or the tool is ended by a signal, so it cannot be
// mistaken for an exit code of the tool.
struct TerminalRun {
    int exitCode = -1;
    QByteArray terminal;  // what standard output and standard error showed, line ends as LF
};

// Runs the tool with standard output and standard error on a new pseudo-terminal and
// standard input from `inputPath`.
TerminalRun RunOnTerminal(const QStringList& arguments, const QByteArray& inputPath)
{
    // The arguments are converted before the fork because the conversion allocates memory, which
    // is not async-signal-safe in the child.
    std::vector<QByteArray> words = {QByteArray(GLIMMERDEX_FIT)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // The pointers lead into the byte arrays held by `words`, which must therefore stay alive and
    // unchanged until execv has run.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error; the parent gets the
    // other end in `terminal`.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return {};
    if (pid == 0) {  // only async-signal-safe calls between fork and exec
        // Only standard input is redirected to the file, so output and error stay on the terminal.
        // If the open or the exec fails, the child leaves with 126 or 127, codes that no case
        // expects, and by _exit, which does not flush a second copy of the test program's buffered
        // output.
        const int in = ::open(inputPath.constData(), O_RDONLY);
        if (in < 0 || ::dup2(in, STDIN_FILENO) < 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The output is read to its end before waitpid is called. The other way round, a tool that
    // filled the terminal's buffer would block in its write while the parent waited for it to end.
    TerminalRun run;
    char buffer[4096];
    for (;;) {  // EIO once the tool has ended and its output has been read
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            run.terminal.append(buffer, got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(terminal);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    // The terminal itself puts a CR before each LF it is sent. The tool's "short text\r\n" arrives
    // as "short text\r\r\n" and this turns it back into "short text\r\n"; a message ending in a
    // bare LF is restored in the same way.
    run.terminal.replace("\r\n", "\n");
    return run;
}

}  // namespace

// The refusal depends on both the format and the destination: text formats may go to a terminal,
// and a calculator file may be written with -o while standard output is one. "-o -" still means
// standard output and is refused. The exit code is 1, not the 2 of a usage error.
TEST(Tool, CalculatorFilesAreNotWrittenToATerminal)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.txt"));
    WriteFile(input, "short text\n");
    const QByteArray refusal = "glimmerdex-fit: calculator files are not written to a terminal; "
                               "use -o FILE or redirect standard output\n";
    const QString file = dir.filePath(QStringLiteral("out.89t"));
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray terminal;
        // clang-format off
    } cases[] = {
        {{"--to", "89t"}, 1, refusal},
        {{"--to", "9xt", "--name", "story"}, 1, refusal},
        {{"--to", "89t", "-o", "-"}, 1, refusal},
        {{"--to", "utf8"}, 0, "short text\r\n"},  // the tool's own CR LF line end
        {{"--to", "rtf"}, 0, QByteArray()},  // text: written (checked below)
        {{"--to", "89t", "-o", file}, 0, QByteArray()},
    };
    // clang-format on
    for (const Case& c : cases) {
        const TerminalRun run = RunOnTerminal(c.arguments, QFile::encodeName(input));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // The RTF case is checked by its opening only, so the `terminal` value in its table entry
        // is not used. `contains` on a string list compares whole arguments.
        if (c.arguments.contains(QStringLiteral("rtf")))
            EXPECT_TRUE(run.terminal.startsWith("{\\rtf")) << run.terminal.constData();
        else
            EXPECT_EQ(run.terminal, c.terminal) << c.arguments.join(' ').toStdString();
    }
    EXPECT_TRUE(FileBytes(file).startsWith("**TI89**"));
}

TEST(Tool, OutputMayReplaceItsOwnInput)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chapter.txt"));
    // Forty 'a' of 4 pixels fill the 160-pixel line exactly, so the forty-first moves to a second
    // line. The result differs from the input, which shows that the file was really rewritten, and
    // in full although it was also the source.
    WriteFile(path, Bytes(std::string(41, 'a')));
    const ToolRun run = RunTool({"-o", path, path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(FileBytes(path), Bytes(std::string(40, 'a') + "\r\na\r\n"));
}

// A document's text written over the document would lose the document; whatever name or link
// reaches it. RTF and plain text are rewritten as before, and a document may go elsewhere.
TEST(Tool, OutputDoesNotReplaceADocumentItReads)
{
    QTemporaryDir dir;
    const QString docx = dir.filePath(QStringLiteral("d.docx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GLIMMERDEX_DOCUMENTS "/abiword-3.0.docx"), docx));
    const QByteArray document = FileBytes(docx);
    const QString hardLink = dir.filePath(QStringLiteral("hard.docx"));
    // The hard link is a second name for the same file, so comparing paths would not reveal that
    // input and output are one.
    ASSERT_EQ(::link(QFile::encodeName(docx).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString symLink = dir.filePath(QStringLiteral("sym.txt"));
    // The symbolic link ends in .txt, so the extension of the output name does not give the
    // document away either.
    ASSERT_TRUE(QFile::link(docx, symLink));
    // The calculator file is made by the tool itself and then used as both input and output, which
    // shows that the refusal is not limited to word-processor documents.
    const QString calc = dir.filePath(QStringLiteral("book.89t"));
    ASSERT_EQ(RunTool({"--to", "89t", "-o", calc}, "a book\n").exitCode, 0);
    const QByteArray calcBytes = FileBytes(calc);
    // `input` is the path the message must name: the input as it was typed, not the output. In the
    // fourth case the tool reads hard.docx and writes d.docx, and hard.docx is named.
    struct Case {
        QStringList arguments;
        QString input;
        // clang-format off
    } cases[] = {
        {{"-o", docx, docx}, docx},
        {{"-o", hardLink, docx}, docx},
        {{"-o", symLink, docx}, docx},
        {{"--to", "rtf", "-o", docx, hardLink}, hardLink},
        {{"--to", "89t", "-o", calc, calc}, calc},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
            "glimmerdex-fit: would overwrite the input document " + QFile::encodeName(c.input) +
                "; choose another -o\n");
    }
    EXPECT_EQ(FileBytes(docx), document);
    EXPECT_EQ(FileBytes(calc), calcBytes);
    EXPECT_EQ(Entries(dir), QStringList({"book.89t", "d.docx", "hard.docx", "sym.txt"}));

    // RTF as both input and output is allowed: the markup is replaced by its plain text, in the
    // default output format.
    const QString rtf = dir.filePath(QStringLiteral("r.rtf"));
    WriteFile(rtf, "{\\rtf1 a short text}");
    const ToolRun rewritten = RunTool({"-o", rtf, rtf});
    EXPECT_EQ(rewritten.exitCode, 0) << rewritten.err.toStdString();
    EXPECT_EQ(FileBytes(rtf), "a short text\r\n");
    const ToolRun elsewhere = RunTool({"-o", dir.filePath(QStringLiteral("d.txt")), docx});
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err.toStdString();
}

// A program, an archive or a database is refused in the editor's words, from a file or a pipe;
// raw codes are still taken as they are.
TEST(Tool, ProgramsArchivesAndDatabasesAreNoText)
{
    // The explicit size keeps the NULs in the literal. All three samples also contain readable
    // words, so finding text somewhere in the input must not be enough to accept it.
    QByteArray exe("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0", 16);
    exe += QByteArray(48, '\0') + "This program cannot be run in DOS mode.\r\n" + QByteArray(400, '\0');
    // A tar member's header: its name, NUL-padded, numbers in octal, "ustar" at 257.
    QByteArray tar = QByteArray("notes.txt").leftJustified(100, '\0');
    tar += QByteArray("0000644\0"
                      "0001750\0"
                      "0001750\0"
                      "00000000013\0"
                      "14712345670\0"
                      "        0",
        45);
    // The literal is cut after the NUL because an octal escape takes up to three digits: "\0" and
    // "00" in one piece would be read as a single NUL and both digits lost. Padding to 257 puts
    // the marker at its place in the header.
    tar = tar.leftJustified(257, '\0') +
        QByteArray("ustar\0"
                   "00",
            8);
    // The header fills one 512-byte block. The 11 bytes of text, octal 13 in the size field, are
    // padded to three blocks: one of data and the two zero blocks that end an archive.
    tar = tar.leftJustified(512, '\0') + QByteArray("hello text\n").leftJustified(1536, '\0');
    QByteArray sqlite("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20", 24);
    // The file header of an SQLite database is 100 bytes long, so the first page's own data starts
    // there.
    sqlite = sqlite.leftJustified(100, '\0') + QByteArray("\x0D\0\0\0\0\x10\0\0", 8);
    sqlite = sqlite.leftJustified(4096, '\0') + "CREATE TABLE notes(text)";
    QTemporaryDir dir;
    for (const auto& [name, bytes] :
        {std::pair {"tool.exe", exe}, {"notes.tar", tar}, {"notes.db", sqlite}}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        WriteFile(path, bytes);
        // The expected wording is taken from the library that the editor uses, so the test checks
        // that tool and editor agree rather than fixing the text. The assertion stops the test if
        // the library accepts the sample, since there would be no message to compare.
        const gdx::fmt::Failure editor = gdx::fmt::OpenText(bytes.toStdString()).error;
        ASSERT_TRUE(editor.Failed());
        const ToolRun fromFile = RunTool({"--to", "89t", "-o", dir.filePath("out.89t"), path});
        EXPECT_EQ(fromFile.exitCode, 1);
        EXPECT_EQ(fromFile.err,
            "glimmerdex-fit: " + editor.At(gdx::fmt::Failure::Action::Open, path).Message().toUtf8() + "\n");
        const ToolRun fromPipe = RunTool({}, bytes);
        EXPECT_EQ(fromPipe.exitCode, 1);
        // A pipe has no path, so the message calls the source "standard input".
        EXPECT_EQ(fromPipe.err,
            "glimmerdex-fit: " +
                editor.At(gdx::fmt::Failure::Action::Open, QStringLiteral("standard input"))
                    .Message()
                    .toUtf8() +
                "\n");
        EXPECT_TRUE(fromPipe.out.isEmpty());
        // With --from ti the bytes are taken as calculator codes and the check for non-text
        // content does not apply, so the same input succeeds.
        EXPECT_EQ(RunTool({"--from", "ti", "--to", "ti"}, bytes).exitCode, 0);
    }
    EXPECT_TRUE(gdx::fmt::OpenText(exe.toStdString()).error.Message().contains("a Windows program"));
    // The refused runs were given out.89t as output, and its absence here shows that none of them
    // created it.
    EXPECT_EQ(Entries(dir), QStringList({"notes.db", "notes.tar", "tool.exe"}));
}

// The tool looks at each stretch of its input as it reads it; a character outside plain
// ASCII anywhere, from a file or a pipe, still sends the whole text through the decoder.
TEST(Tool, ACharacterOutsideAsciiLateInALongInputIsDecoded)
{
    QTemporaryDir dir;
    const std::string lines = [] {
        std::string text;
        while (text.size() < 3 * 1024 * 1024)
            text += "plain words on a line\n";
        return text;
    }();
    // The positions are the very start, a point well inside and the very end. A line is 22 bytes,
    // so 300000 falls 8 bytes into one and gives "plain wocafé"; the checks look for "café" and
    // its line end anywhere, so this does not matter.
    for (const std::size_t at : {std::size_t {0}, std::size_t {300000}, lines.size()}) {
        const std::string text = lines.substr(0, at) + "caf\xC3\xA9\n" + lines.substr(at);
        const QString path = dir.filePath(QStringLiteral("late.txt"));
        WriteFile(path, Bytes(text));
        const ToolRun fromFile = RunTool({path});
        const ToolRun fromPipe = RunTool({}, Bytes(text));
        for (const ToolRun& run : {fromFile, fromPipe}) {
            EXPECT_EQ(run.exitCode, 0) << at;
            EXPECT_TRUE(run.out.contains("caf\xC3\xA9\r\n")) << at;
            EXPECT_FALSE(run.out.contains("\xC3\x83")) << at;  // its bytes taken as two codes
            // When the accented word is inserted at the very end, it forms the last line itself,
            // so the usual ending is not expected there.
            EXPECT_TRUE(run.out.endsWith("plain words on a line\r\n") || at == lines.size()) << at;
        }
    }
}

// A title or picture name wider than the screen is laid out like any line, so the reader
// shows it cut: the tool says which, on standard error, and lays the text out all the same.
TEST(Tool, WarnsAboutCommandLinesWiderThanTheScreen)
{
    QTemporaryDir dir;
    const QString book = dir.filePath("book.txt");
    const std::string title = "_TIL The Lighthouse Keeper of the Northern Isles";  // TI-89: too wide
    const std::string picture = "_PIC " + std::string(42, 'm');                    // both: too wide
    const std::string text =
        "_CHA\r\n" + title + "\r\nThe keeper climbed.\r\n\r\n" + picture + "\r\n_TIL Short\r\n";
    WriteFile(book, Bytes(text));
    std::string many;
    // Each of the 23 lines is a title too wide for the default screen, so the chapter number
    // equals the line number in the warnings.
    for (int n = 1; n <= 23; ++n)
        many += "_TIL Chapter " + std::to_string(n) + " of the very long book about the keeper\n";
    const QByteArray wider = " is a command line wider than the screen, which the reader shows cut: ";
    const QByteArray inBook = "glimmerdex-fit: warning: " + QFile::encodeName(book) + ": line ";
    struct Case {
        const char* what;
        QStringList arguments;
        std::string input;
        QByteArray err;
        // clang-format off
    } cases[] = {
        {"TI-89", {book}, "", inBook + "2" + wider + Bytes(title) + "\n" + inBook + "5" + wider + Bytes(picture) + "\n"},
        {"TI-92+", {"--target", "ti92p", book}, "", inBook + "5" + wider + Bytes(picture) + "\n"},
        {"standard input, outside ASCII", {}, "caf\xC3\xA9\n_TIL Caf\xC3\xA9 au lait, the keeper's own recipe for long nights\n",
         "glimmerdex-fit: warning: standard input: line 2" + wider + "_TIL Caf\xC3\xA9 au lait, the keeper's own recipe for long nights\n"},
        {"fitting titles", {"--target", "1000", book}, "", ""},
        {"many", {}, many, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool(c.arguments, Bytes(c.input));
        EXPECT_EQ(run.exitCode, 0);
        // The layout itself is the same as without the warning.
        const std::string codes = c.input.empty() ? text : gdx::fmt::LoadText(c.input).codes;
        // These widths repeat what the tool derives from --target, with 160 as the default. A case
        // with another target needs its own branch here, or the expected layout is computed for
        // the wrong screen.
        const std::int32_t width = c.arguments.contains("1000") ? 1000
            : c.arguments.contains("ti92p")                     ? 240
                                                                : 160;
        gdx::PlainFitHost host(width, true);
        // The library's result is in calculator codes, while the tool writes UTF-8 by default, so
        // it is converted before the comparison.
        EXPECT_EQ(run.out, gdx::fmt::CodesToUnicode(gdx::FitLines(codes, host).text).toUtf8());
        if (c.input != many) {
            EXPECT_EQ(run.err, c.err);
            continue;
        }
        // Twenty are named, the rest counted.
        const QList<QByteArray> warnings = run.err.trimmed().split('\n');
        // Twenty warnings and one summary line make 21, and the summary counts the remaining 23 -
        // 20 = 3. Without the trimming above, the final line end would add an empty entry.
        ASSERT_EQ(warnings.size(), 21);
        EXPECT_EQ(warnings[19],
            "glimmerdex-fit: warning: standard input: line 20" + wider +
                "_TIL Chapter 20 of the very long book about the keeper");
        EXPECT_EQ(warnings[20],
            "glimmerdex-fit: warning: standard input: 3 more command line(s) wider than the screen");
    }
}
