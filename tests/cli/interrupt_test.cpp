// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit ended by a signal in the middle of its work: an interrupt, a kill, a hangup or
// a file-size limit leaves the old output as it was and no temporary file anywhere, and the
// tool ends as the signal ends a program.
#include "formats/calculator/calc_file.h"
#include "tests/cli/test_files.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using gdx::cli::test::Entries;
using gdx::cli::test::FileBytes;
using gdx::cli::test::Prose;
using gdx::cli::test::WriteFile;

namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// The tool started in a child of its own, so that how it ended can be seen exactly.
class Child {
public:
    // `fileSizeLimit`: RLIMIT_FSIZE for the child, 0 for none. `environment`: NAME=VALUE added.
    Child(const QStringList& arguments, rlim_t fileSizeLimit = 0, const QStringList& environment = {})
    {
        std::vector<std::string> strings {GLIMMERDEX_FIT};
        for (const QString& argument : arguments)
            strings.push_back(QFile::encodeName(argument).toStdString());
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const QString& variable : environment)
            env.push_back(variable.toStdString());
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        // The child: a test run from a shell in the background may have inherited SIGINT
        // ignored, which the tool rightly keeps; here the signals are to act.
        for (const int sig : kHandled)
            ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (fileSizeLimit != 0) {
            const rlimit limit {fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ~Child()
    {
        if (pid_ > 0 && status_ == -1) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int sig) const { ::kill(pid_, sig); }

    // The wait status once it has ended, -1 when it has not within 20 seconds.
    int Wait()
    {
        for (int i = 0; i < 2000 && status_ == -1; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                QThread::msleep(10);
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Waits up to 20 seconds until `dir` holds a file whose name starts with `prefix`.
bool AppearsIn(const QString& dir, const QString& prefix)
{
    for (int i = 0; i < 2000; ++i) {
        for (const QString& name : Entries(dir))
            if (name.startsWith(prefix))
                return true;
        QThread::msleep(10);
    }
    return false;
}

// Opens the FIFO for writing once the tool has opened it for reading; -1 after 20 seconds.
int OpenWriter(const QString& fifo)
{
    for (int i = 0; i < 2000; ++i) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, 0);
            return fd;
        }
        QThread::msleep(10);
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::string Ended(int status)
{
    if (status == -1)
        return "still running";
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

std::string KilledBy(int sig)
{
    return "killed by signal " + std::to_string(sig);
}

}  // namespace

// The input is a FIFO that the test feeds, more than a part's worth and then nothing: the tool
// has made its temporary file and waits for the rest when the signal comes.
TEST(Interrupted, ASignalMidRunLeavesTheOldOutputAndNoTemporaryFile)
{
    ::signal(SIGPIPE, SIG_IGN);  // a tool that ended early is seen in its status, not here
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("in.fifo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        WriteFile(out, "the old output\n");

        Child tool({"-o", out, fifo});
        const int writer = OpenWriter(fifo);
        ASSERT_GE(writer, 0);
        EXPECT_TRUE(WriteAll(writer, Prose(3 << 19)));
        ASSERT_TRUE(AppearsIn(dir.path(), QStringLiteral(".out.txt.")))
            << Entries(dir.path()).join(u' ').toStdString();
        tool.Signal(sig);
        EXPECT_EQ(Ended(tool.Wait()), KilledBy(sig));
        ::close(writer);
        EXPECT_EQ(FileBytes(out), "the old output\n");
        EXPECT_EQ(Entries(dir.path()), QStringList({"in.fifo", "out.txt"}));
    }
}

// A file-size limit raises SIGXFSZ at the write that passes it.
TEST(Interrupted, AFileSizeLimitLeavesTheOldOutputAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.txt"));
    WriteFile(input, Prose(4 << 20));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    WriteFile(out, "the old output\n");

    Child tool({"-o", out, input}, 1 << 20);
    EXPECT_EQ(Ended(tool.Wait()), KilledBy(SIGXFSZ));
    EXPECT_EQ(FileBytes(out), "the old output\n");
    EXPECT_EQ(Entries(dir.path()), QStringList({"big.txt", "out.txt"}));
}

// libtifiles reads only named files: the calculator file read goes through a copy in the
// temporary folder, which goes too when the limit stops the copy half written.
TEST(Interrupted, TheCopyOfACalculatorFileGoesToo)
{
    QTemporaryDir dir, temp;
    std::string codes;
    while (codes.size() < 20000)
        codes += "The keeper climbed the stairs every evening.\r\n";
    const gdx::fmt::CalcFileBytes file =
        gdx::fmt::BuildCalcFile(codes, gdx::fmt::CalcModel::TI89, QStringLiteral("book"));
    ASSERT_FALSE(file.error.Failed()) << file.error.Message().toStdString();
    const QString input = dir.filePath(QStringLiteral("book.89t"));
    WriteFile(input, file.bytes);
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    WriteFile(out, "the old output\n");

    // The output's own temporary file is made (empty) before the input is read to its end.
    Child tool({"-o", out, input}, 4096, {QStringLiteral("TMPDIR=") + temp.path()});
    EXPECT_EQ(Ended(tool.Wait()), KilledBy(SIGXFSZ));
    EXPECT_EQ(FileBytes(out), "the old output\n");
    EXPECT_EQ(Entries(dir.path()), QStringList({"book.89t", "out.txt"}));
    EXPECT_EQ(Entries(temp.path()), QStringList());

    // Unhindered, the copy is gone as well once the text is out.
    Child again({"-o", out, input}, 0, {QStringLiteral("TMPDIR=") + temp.path()});
    EXPECT_EQ(Ended(again.Wait()), "exit 0");
    EXPECT_TRUE(FileBytes(out).startsWith("The keeper"));
    EXPECT_EQ(Entries(temp.path()), QStringList());
}
