// SPDX-License-Identifier: GPL-3.0-or-later
// An input file cut short while the tool reads it: the tool stops the tool in the middle of
// its reading, cuts the file and lets it go on. Whatever the timing, it ends by itself with
// the layout of what it read, and -o holds that whole or keeps the old file.
#include "tests/cli/test_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <iterator>
#include <thread>

#include <unistd.h>

using gdx::cli::test::Entries;
using gdx::cli::test::FileBytes;
using gdx::cli::test::Prose;
using gdx::cli::test::WriteFile;

namespace {

// Where the process has got to in reading `path`: its file position, or -1 while it has the
// file not open (not yet, or no longer).
qint64 ReadPosition(qint64 pid, const QString& path)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds + u'/' + fd) != path)
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("pos:"))
                return line.mid(4).trimmed().toLongLong();
    }
    return -1;
}

// The process's state letter: 'R', 'S', 'T' (stopped), 'Z' (ended, not yet reaped); 0 once gone.
char ProcessState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    return name >= 0 && name + 2 < line.size() ? line[name + 2] : 0;
}

bool Running(qint64 pid)
{
    const char state = ProcessState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

struct Shrunk {
    bool caught = false;  // cut while the tool was reading, at a known point
    qint64 read = -1;     // then: how many bytes of the file the tool gets
};

// Waits, however long the machine takes, until the tool is reading `path`, then stops it,
// cuts the file to `size` and lets it go on. A tool that gets through the file first still
// finds it cut, only later.
Shrunk ShrinkWhileRead(qint64 pid, const QString& path, qint64 size)
{
    Shrunk shrunk;
    while (Running(pid)) {
        if (ReadPosition(pid, path) <= 0) {
            std::this_thread::yield();
            continue;
        }
        ::kill(static_cast<pid_t>(pid), SIGSTOP);
        while (Running(pid) && ProcessState(pid) != 'T')
            std::this_thread::yield();
        const qint64 position = ProcessState(pid) == 'T' ? ReadPosition(pid, path) : -1;
        if (position >= 0) {
            // What was read stays read; from here on the file ends at `size`.
            shrunk = {true, std::max(position, size)};
        }
        break;
    }
    EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0);
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    return shrunk;
}

}  // namespace

TEST(ToolFaults, AnInputFileCutShortWhileRead)
{
    const QByteArray original = Prose(16 * 1024 * 1024);
    struct Case {
        const char* what;
        bool standardInput;
        bool toFile;
        qint64 cutTo;
    } cases[] = {
        {"named file to standard output, emptied", false, false, 0},
        {"named file to -o, cut to a few lines", false, true, 1000},
        {"standard input to -o, cut in half", true, true, original.size() / 2},
    };
    int caught = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString input = dir.filePath("book.txt"), output = dir.filePath("out.txt");
        WriteFile(input, original);
        WriteFile(output, "GOOD OLD");

        QProcess tool;
        QStringList arguments;
        if (c.toFile)
            arguments << "-o" << output;
        if (c.standardInput)
            tool.setStandardInputFile(input);
        else
            arguments << input;
        tool.start(QStringLiteral(GLIMMERDEX_FIT), arguments);
        ASSERT_TRUE(tool.waitForStarted());
        const Shrunk shrunk = ShrinkWhileRead(tool.processId(), input, c.cutTo);
        ASSERT_TRUE(tool.waitForFinished(300000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        const int exitCode = tool.exitCode();
        const QByteArray out = tool.readAllStandardOutput(), err = tool.readAllStandardError();
        EXPECT_TRUE(exitCode == 0 || exitCode == 1) << exitCode;
        if (exitCode != 0) {
            EXPECT_TRUE(err.startsWith("glimmerdex-fit: ") && err.count('\n') == 1) << err.toStdString();
        }
        EXPECT_EQ(Entries(dir.path()), (QStringList {"book.txt", "out.txt"}));
        const QByteArray written = c.toFile ? FileBytes(output) : out;
        if (exitCode != 0 && c.toFile) {
            EXPECT_EQ(written, "GOOD OLD");
        }
        if (exitCode != 0 || !shrunk.caught)
            continue;
        ++caught;
        // Cut at a known point: the output is the layout of exactly what the tool read.
        const QString prefix = dir.filePath("read.txt");
        WriteFile(prefix, original.left(shrunk.read));
        QProcess whole;
        whole.start(QStringLiteral(GLIMMERDEX_FIT), {prefix});
        ASSERT_TRUE(whole.waitForFinished(300000));
        EXPECT_TRUE(written == whole.readAllStandardOutput())
            << "the output is not the layout of the " << shrunk.read << " bytes read";
    }
    std::printf("%d of %zu inputs cut while the tool read them; for the others only the outcome "
                "was checked\n",
        caught, std::size(cases));
}
