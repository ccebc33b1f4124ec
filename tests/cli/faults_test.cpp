// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit under faults: full disks, devices, closed streams, odd names, too little of
// everything. Each ends in an exit status and one line, never in a signal or a lost file.
#include "tests/cli/test_files.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using gdx::cli::test::Entries;
using gdx::cli::test::FileBytes;
using gdx::cli::test::Prose;
using gdx::cli::test::WriteFile;

namespace {

struct ToolRun {
    int exitCode = -1;
    bool crashed = true;
    QByteArray out, err;
};

// Runs the tool with `prepare` called in the child just before it starts.
ToolRun RunTool(const QStringList& arguments, const std::function<void()>& prepare = {},
    const QByteArray& input = {}, const QString& program = QStringLiteral(GLIMMERDEX_FIT),
    const QStringList& environment = {})
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(variables);
    if (prepare)
        process.setChildProcessModifier(prepare);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), process.exitStatus() != QProcess::NormalExit, process.readAllStandardOutput(),
        process.readAllStandardError()};
}

void LimitFileSize()
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

// QSaveFile kept writes under 16 KB in a buffer whose failed flush went unnoticed: both sizes.
TEST(ToolFaults, AFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small.txt"), large = dir.filePath("large.txt");
    WriteFile(small, Prose(8 * 1024));
    WriteFile(large, Prose(2 * 1024 * 1024));
    const QString keep = dir.filePath("keep.txt");
    const QByteArray cannotWrite = "glimmerdex-fit: Cannot write " + QFile::encodeName(keep) + ": ";
    struct Case {
        QStringList arguments;
        QByteArray says;
        // clang-format off
    } cases[] = {
        {{"-o", keep, small}, cannotWrite},
        {{"-o", keep, large}, cannotWrite},
        {{"--to", "rtf", "-o", keep, small}, cannotWrite},
        // The calculator file is built in memory first, which the same limit stops.
        {{"--to", "89t", "-o", keep, small}, cannotWrite + "the calculator file cannot be built in memory: "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        WriteFile(keep, "GOOD OLD");
        const ToolRun run = RunTool(c.arguments, LimitFileSize);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.says + "file too large.\n");
        EXPECT_EQ(FileBytes(keep), "GOOD OLD");
        EXPECT_EQ(Entries(dir.path()), (QStringList {"keep.txt", "large.txt", "small.txt"}));
    }
}

TEST(ToolFaults, DevicesFifosAndStandardOutputAreWrittenStraightInto)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    const ToolRun toFifo = RunTool({"-o", fifo}, {}, "through the fifo\n");
    reader.join();
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err.toStdString();
    EXPECT_EQ(received, "through the fifo\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const ToolRun full = RunTool({"-o", "/dev/full"}, {}, "text\n");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "glimmerdex-fit: Cannot write /dev/full: no space left on device.\n");
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const ToolRun stdoutPipe = RunTool({"-o", "/dev/stdout"}, {}, "into the pipe\n");
    EXPECT_EQ(stdoutPipe.exitCode, 0) << stdoutPipe.err.toStdString();
    EXPECT_EQ(stdoutPipe.out, "into the pipe\r\n");
}

TEST(ToolFaults, ClosedStandardStreamsAndEmptyNamesAreSaid)
{
    const auto closeIn = [] { ::close(STDIN_FILENO); };
    const auto closeOut = [] { ::close(STDOUT_FILENO); };
    struct Case {
        QStringList arguments;
        std::function<void()> prepare;
        int exitCode;
        QByteArray err;
        // clang-format off
    } cases[] = {
        {{}, closeIn, 1, "glimmerdex-fit: Cannot read standard input: bad file descriptor.\n"},
        {{}, closeOut, 1, "glimmerdex-fit: Cannot write standard output: bad file descriptor.\n"},
        {{"-o", ""}, {}, 2, "glimmerdex-fit: --output needs a file name (or - for standard output)\n"},
        {{""}, {}, 2, "glimmerdex-fit: the input file name is empty (use - for standard input)\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(c.arguments, c.prepare, "text\n");
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.left(c.err.size()), c.err);
    }
}

// Names that are not UTF-8 reach the system, and the messages, byte for byte.
TEST(ToolFaults, FileNamesAreUsedByteForByte)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // Qt's own names would turn the byte 0xE9 into U+FFFD: the file is made by its bytes.
    const int in = ::open(folder + "/caf\xE9.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(in, 0);
    ASSERT_EQ(::write(in, "caf\xC3\xA9\n", 6), 6);
    ::close(in);
    // The shell hands the tool the raw bytes, which QProcess's arguments cannot carry.
    const QString script = QStringLiteral("cd \"$1\" && exec \"$0\" -o \"$(printf 'out\\351.txt')\" "
                                          "\"$(printf 'caf\\351.txt')\"");
    const ToolRun run = RunTool(
        {"-c", script, QStringLiteral(GLIMMERDEX_FIT), dir.path()}, {}, {}, QStringLiteral("/bin/sh"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const int fd = ::open(folder + "/out\xE9.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    char bytes[16] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 7);
    ::close(fd);
    EXPECT_EQ(QByteArray(bytes), "caf\xC3\xA9\r\n");
    for (const char* name : {"/caf\xE9.txt", "/out\xE9.txt"})  // QTemporaryDir cannot name them
        ::unlink(folder + name);

    const ToolRun missing =
        RunTool({"-c", "exec \"$0\" \"$(printf 'gone\\351.txt')\"", QStringLiteral(GLIMMERDEX_FIT)}, {}, {},
            QStringLiteral("/bin/sh"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "glimmerdex-fit: Cannot read gone\xE9.txt: no such file or directory.\n");
}

// With no second thread to be had, the work goes on in one.
TEST(ToolFaults, NoSecondThread)
{
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString input = dir.filePath("long.txt");
    WriteFile(input, Prose(3 * 1024 * 1024));
    ASSERT_EQ(::chmod(QFile::encodeName(input).constData(), 0644), 0);
    const ToolRun normal = RunTool({input});
    ASSERT_EQ(normal.exitCode, 0);

    // Root may start threads beyond the limit; an ordinary user's one process is all there is.
    // That user may not reach the build's folder (a checkout in a private folder): a copy of
    // the tool runs from the test's own.
    const bool root = ::geteuid() == 0;
    const QString tool = dir.filePath("glimmerdex-fit");
    ASSERT_TRUE(QFile::copy(QStringLiteral(GLIMMERDEX_FIT), tool));
    ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 0755), 0);
    const ToolRun oneThread = RunTool({input},
        [root] {
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(77);
            const rlimit one {1, 1};
            ::setrlimit(RLIMIT_NPROC, &one);
        },
        {}, tool, {QStringLiteral("ASAN_OPTIONS=detect_leaks=0")});  // the leak check needs a thread
    if (oneThread.exitCode == 77 || oneThread.exitCode == 126)
        GTEST_SKIP() << "cannot run the tool as an ordinary user here";
    EXPECT_FALSE(oneThread.crashed);
    EXPECT_EQ(oneThread.exitCode, 0) << oneThread.err.toStdString();
    EXPECT_EQ(oneThread.out, normal.out);
}

TEST(ToolFaults, TooLittleMemoryEndsInOneLine)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    QTemporaryDir dir;
    const QString input = dir.filePath("long.txt");
    WriteFile(input, Prose(48 * 1024 * 1024));
    // The tool starts in far less; the input, its layout and the RTF together need more.
    const ToolRun run = RunTool({"--to", "rtf", "-o", dir.filePath("out.rtf"), input}, [] {
        const rlimit little {100 << 20, 100 << 20};
        ::setrlimit(RLIMIT_AS, &little);
    });
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "glimmerdex-fit: Out of memory.\n");
    EXPECT_EQ(Entries(dir.path()), QStringList {"long.txt"});
}

TEST(ToolFaults, InputWarningsAndErrorsNameTheLine)
{
    struct Case {
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QByteArray out, err;
        // clang-format off
    } cases[] = {
        {{}, QByteArray("one\ntw\0o\n", 9), 0, QByteArray("one\r\ntw\0o\r\n", 11),
         "glimmerdex-fit: warning: line 2 holds a NUL character, which ends the text on the calculator\n"},
        {{"--from", "utf8"}, "ok\nok\n\xFF\n", 1, "", "glimmerdex-fit: Cannot open standard input: line 3 is not valid UTF-8.\n"},
        // Latin-1 is taken as calculator codes, its lines ending in CR LF like any other text.
        {{}, "caf\xE9 au lait\n", 0, "caf\xC3\xA9 au lait\r\n", ""},
        // Raw codes are kept as they are, lone line ends too.
        {{"--from", "ti"}, "a\nb\r", 0, "a\nb\r\r\n", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const ToolRun run = RunTool(c.arguments, {}, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(ToolFaults, ATooLargeVariableIsRefusedBeforeItIsLaidOut)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("huge.txt");
    WriteFile(input, QByteArray(8 * 1024 * 1024, 'a'));  // one line: laid out whole, it takes long
    const ToolRun run = RunTool({"--to", "89t", "-o", dir.filePath("huge.89t"), input});
    EXPECT_EQ(run.exitCode, 1);
    // Refused once the first mebibyte is read: the rest could only add to it.
    EXPECT_EQ(run.err,
        "glimmerdex-fit: Cannot write " + QFile::encodeName(dir.filePath("huge.89t")) +
            ": the text is too large for a calculator text variable: at least "
            "1048581 bytes, the limit is 65535 bytes; --to 89g writes it as several text "
            "variables.\n");
    EXPECT_EQ(Entries(dir.path()), QStringList {"huge.txt"});
}

// An input that never ends cannot fit one variable: refused while it is read, in little memory
// and time. Plain text that only looks long (characters that are dropped, each several bytes)
// is read whole and fits.
TEST(ToolFaults, AnEndlessInputForOneVariableIsRefusedWhileItIsRead)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    const auto littleMemory = [] {
        const rlimit little {300 << 20, 300 << 20};
        ::setrlimit(RLIMIT_AS, &little);
    };
    // "At least" what was read when the limit showed: raw codes are read a part at a time.
    const QByteArray tooLarge =
        "glimmerdex-fit: Cannot write %out: the text is too large for a calculator text "
        "variable: at least %2 bytes, the limit is 65535 bytes; --to %1 writes it as "
        "several text variables.\n";
    struct Case {
        QStringList arguments;
        QByteArray err;
        // clang-format off
    } cases[] = {
        {{"--to", "89t", "--from", "utf8"},
            QByteArray(tooLarge).replace("%1", "89g").replace("%2", "1048581")},
        {{"--to", "9xt", "--from", "ti"},
            QByteArray(tooLarge).replace("%1", "9xg").replace("%2", "262149")},
        {{"--to", "89t"}, "glimmerdex-fit: Cannot open /dev/zero: it seems to be binary data, not a text or a "
                          "document that can be read.\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        const ToolRun run =
            RunTool(c.arguments + QStringList {"-o", dir.filePath("out.89t"), "/dev/zero"}, littleMemory);
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QByteArray(c.err).replace("%out", QFile::encodeName(dir.filePath("out.89t"))));
        EXPECT_EQ(Entries(dir.path()), QStringList());
    }

    QTemporaryDir dir;
    const QString input = dir.filePath("hyphens.txt");
    QByteArray hyphens;
    for (int i = 0; i < 200000; ++i)
        hyphens += "\xC2\xAD";  // soft hyphens, 2 bytes each, dropped
    WriteFile(input, hyphens + "short\n");
    const ToolRun fits = RunTool({"--to", "89t", "-o", dir.filePath("out.89t"), input}, littleMemory);
    EXPECT_EQ(fits.exitCode, 0) << fits.err.toStdString();
}
