// SPDX-License-Identifier: GPL-3.0-or-later
// Listed temporary files in a process that a signal ends: each one still there goes, a file
// already renamed into place or removed is left alone, and the process ends by the signal.
#include "formats/files/listed_temp_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using gdx::fmt::ListedTempFile;

namespace {

QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs `work` in a child and gives its wait status.
template <typename Work>
int InChild(Work work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

TEST(ListedTempFile, ASignalRemovesWhatIsStillListed)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        SCOPED_TRACE(sig);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const int status = InChild([&] {
            ::signal(sig, SIG_DFL);
            gdx::fmt::RemoveListedFilesOnSignals();
            ListedTempFile kept, renamed, removed, suffixed;
            QByteArray a = folder + "/.a.XXXXXX", b = folder + "/.b.XXXXXX", c = folder + "/.c.XXXXXX",
                       d = folder + "/d-XXXXXX.89g";
            if (kept.Create(a) < 0 || renamed.Create(b) < 0 || removed.Create(c) < 0 ||
                suffixed.Create(d, 4) < 0)
                ::_exit(2);
            if (renamed.RenameTo(folder + "/done.txt") != 0)
                ::_exit(3);
            removed.Remove();
            ::raise(sig);
            ::_exit(4);  // not reached: the signal ends the process
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Entries(dir.path()), QStringList {"done.txt"});
    }
}

// nohup: a hangup ignored when the program started stays ignored, and the files stay theirs.
TEST(ListedTempFile, ASignalIgnoredAtTheStartStaysIgnored)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const int status = InChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        gdx::fmt::RemoveListedFilesOnSignals();
        int code = 0;
        {
            ListedTempFile kept;
            QByteArray a = folder + "/.a.XXXXXX";
            if (kept.Create(a) < 0)
                ::_exit(2);
            ::raise(SIGHUP);
            code = Entries(QFile::decodeName(folder)).size() == 1 ? 0 : 5;  // still there
        }
        ::_exit(code);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Entries(dir.path()), QStringList());  // gone with its owner
}
