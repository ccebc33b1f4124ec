// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/files/file_writer.h"

#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using gdx::fmt::Failure;
using gdx::fmt::FileWriter;
using gdx::fmt::WriteWholeFile;
using Kind = Failure::Kind;

namespace {

// The marker text keeps a file that cannot be opened apart from one that is empty, so a lost file
// shows up in a comparison.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Opening for writing truncates, so the same path can be reset again and again. The mode is set by
// chmod afterwards because the umask would reduce a mode given at creation. A failed ASSERT leaves
// only this helper, not the test that called it.
void Put(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Hidden and System bring in dot files, FIFOs and device nodes, so a leftover temporary file
// cannot escape the list. Sorting by name lets the tests compare with a fixed order.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// lstat describes a link itself and not its target, which the link checks rely on. A path that
// cannot be examined gives 0, for which the S_IS tests are false.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The effective user counts, since that is the one whose rights the kernel checks when files are
// opened.
bool IsRoot()
{
    return ::geteuid() == 0;
}

const std::string kSmall = std::string(8 * 1024, 's');     // stays in any write buffer
const std::string kLarge = std::string(1024 * 1024, 'L');  // far beyond one

}  // namespace

TEST(FileWriter, WritesNewAndExistingFilesKeepingPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.txt");
    const QString old = dir.filePath("old.txt");
    const QString link = dir.filePath("link.txt");
    const QString dangling = dir.filePath("dangling.txt");
    Put(old, "GOOD OLD", 0640);
    // Both link targets are relative, so they are resolved from the folder of the link. The target
    // of the second one does not exist yet and has to be created by the write.
    ASSERT_EQ(::symlink("old.txt", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink("made.txt", QFile::encodeName(dangling).constData()), 0);

    // A mode of 0 means that the mode is not checked, because the permissions of a newly made file
    // may depend on the umask of the test run.
    struct Case {
        QString path, holder;  // holder: the file that ends up with the bytes
        mode_t mode;
    } cases[] = {
        {fresh, fresh, 0},
        {old, old, 0640},
        {link, old, 0640},  // through the link: the link stays, the file it names is replaced
        {dangling, dir.filePath("made.txt"), 0},
    };
    for (const Case& c : cases) {
        const Failure error = WriteWholeFile(c.path, "new bytes");
        EXPECT_FALSE(error.Failed()) << error.Message().toStdString();
        EXPECT_EQ(FileBytes(c.holder), "new bytes") << c.path.toStdString();
        EXPECT_TRUE(S_ISREG(ModeOf(c.holder))) << c.path.toStdString();
        // The mask drops the file type and keeps the permission bits: a regular file with 0100640
        // is compared as 0640.
        if (c.mode != 0) {
            EXPECT_EQ(ModeOf(c.holder) & 07777, c.mode) << c.path.toStdString();
        }
    }
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_TRUE(S_ISLNK(ModeOf(dangling)));
    // The complete list also proves that no temporary file was left beside the results.
    EXPECT_EQ(
        Entries(dir.path()), (QStringList {"dangling.txt", "fresh.txt", "link.txt", "made.txt", "old.txt"}));
}

TEST(FileWriter, FailuresNameTheFileAndTheReasonAndChangeNothing)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("old.txt");
    Put(old, "GOOD OLD");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // Each path fails for its own reason: a folder that does not exist, a folder in place of a
    // file, a file used as a folder, and no name at all. Only the first is expected to fail at
    // making the temporary file.
    struct Case {
        QString path;
        Kind kind;
        int errnum;
    } cases[] = {
        {dir.filePath("missing/out.txt"), Kind::TempFile, ENOENT},
        {dir.filePath("sub"), Kind::System, EISDIR},
        {dir.filePath("old.txt/x"), Kind::System, ENOTDIR},
        {QString(), Kind::System, ENOENT},
    };
    for (const Case& c : cases) {
        const Failure error = WriteWholeFile(c.path, kSmall);
        EXPECT_EQ(error.kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(error.errnum, c.errnum) << c.path.toStdString() << ": " << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(c.path)));
    }
    EXPECT_EQ(FileBytes(old), "GOOD OLD");
    EXPECT_EQ(Entries(dir.path()), (QStringList {"old.txt", "sub"}));
    // The subfolder is listed as well, since a temporary file wrongly made inside it would not
    // appear in the outer list.
    EXPECT_EQ(Entries(dir.filePath("sub")), QStringList());
}

TEST(FileWriter, AFolderWithoutRoomForTheTemporaryFileIsNamed)
{
    if (IsRoot())
        GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString old = folder + "/old.txt";
    Put(old, "GOOD OLD", 0666);
    // With 0555 the folder can be read and entered, but nothing can be created in it. The file has
    // 0666, so only the temporary file can be refused. The mode is restored right after the
    // attempt so that the folder can be cleaned up.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const Failure error = WriteWholeFile(old, "new");
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(error.kind, Kind::TempFile);
    EXPECT_EQ(error.errnum, EACCES);
    EXPECT_EQ(error.Message(),
        QStringLiteral("Cannot write %1: cannot make a temporary file in %2: "
                       "permission denied.")
            .arg(old, folder));
    EXPECT_EQ(FileBytes(old), "GOOD OLD");
}

// A full disk: the write that fails may be the last flush of a small file or one of many.
TEST(FileWriter, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("keep.txt");
    for (const std::string* bytes : {&kSmall, &kLarge}) {
        Put(old, "GOOD OLD");
        // The failure is declared outside the inner block because the limit lives only inside it,
        // while the checks come after.
        Failure error;
        {
            // The limit of 4096 bytes is below both sizes, 8192 and 1048576, so both writes must
            // fail. The error is then EFBIG and not ENOSPC, and no special file system is needed.
            const gdx::test::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Active());
            error = WriteWholeFile(old, *bytes);
        }
        EXPECT_EQ(error.kind, Kind::System) << bytes->size();
        EXPECT_EQ(error.errnum, EFBIG) << bytes->size();
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot write %1: file too large.").arg(old));
        EXPECT_EQ(FileBytes(old), "GOOD OLD");
        EXPECT_EQ(Entries(dir.path()), QStringList {"keep.txt"});
    }
}

TEST(FileWriter, DevicesAndFifosAreWrittenStraightIntoAndStay)
{
    // Linux answers writes to this device with ENOSPC. Even one byte must be reported, although a
    // buffered writer may notice it only when it flushes.
    const Failure full = WriteWholeFile(QStringLiteral("/dev/full"), "x");
    EXPECT_EQ(full.kind, Kind::System);
    EXPECT_EQ(full.errnum, ENOSPC);
    EXPECT_EQ(full.reason, QStringLiteral("no space left on device"));
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));

    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::string received;
    // The reader needs its own thread: opening a FIFO for writing normally waits for a reader, and
    // one megabyte is more than a pipe holds by default, so a single thread would block forever.
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        char buffer[65536];
        // The loop ends when read gives 0, which happens once the writing end is closed. A writer
        // that kept it open would leave the join below waiting.
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });
    const Failure error = WriteWholeFile(fifo, kLarge);
    // Joining first makes it certain that the thread has finished with the string before it is
    // compared.
    reader.join();
    EXPECT_FALSE(error.Failed()) << error.Message().toStdString();
    EXPECT_EQ(received, kLarge);
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

TEST(FileWriter, ADeviceNodeStaysADevice)
{
    if (!IsRoot())
        GTEST_SKIP() << "mknod needs root";
    QTemporaryDir dir;
    const QString null = dir.filePath("null");
    // On Linux, character device 1, 3 is the null device. Even root may be refused here, for
    // example in a container, and then the test is skipped.
    if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "this system does not allow device nodes here";
    const Failure error = WriteWholeFile(null, kSmall);
    EXPECT_FALSE(error.Failed()) << error.Message().toStdString();
    EXPECT_TRUE(S_ISCHR(ModeOf(null)));
    EXPECT_EQ(Entries(dir.path()), QStringList {"null"});
}

TEST(FileWriter, ATinyFileSystemThatFillsUp)
{
    if (!IsRoot())
        GTEST_SKIP() << "mounting needs root";
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // The mount comes before any file is made, so that the files land on the small file system. It
    // must be undone before the temporary folder is removed, as a mount point cannot be deleted.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "this system does not allow mounting a tmpfs";
    const QString old = dir.filePath("keep.txt");
    Put(old, "GOOD OLD");
    // Of the 64 KB, 60 go to the filler. With pages of 4 KB the old file takes the last one, so
    // not even the 8 KB text fits.
    Put(dir.filePath("filler"), QByteArray(60 * 1024, 'f'));  // leaves less room than kSmall
    // The old file is not written anew between the rounds: the second starts from what the first
    // failure left.
    for (const std::string* bytes : {&kSmall, &kLarge}) {
        const Failure error = WriteWholeFile(old, *bytes);
        EXPECT_EQ(error.errnum, ENOSPC) << error.Message().toStdString();
        EXPECT_EQ(FileBytes(old), "GOOD OLD");
        EXPECT_EQ(Entries(dir.path()), (QStringList {"filler", "keep.txt"}));
    }
    ::umount(mountPoint.constData());
}

TEST(FileWriter, AnAbandonedFileLeavesNothing)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("keep.txt");
    Put(old, "GOOD OLD");
    {
        // No finishing call follows the write, so leaving the block is what must discard the
        // half-written file.
        FileWriter writer;
        ASSERT_FALSE(writer.Open(QFile::encodeName(old), old).Failed());
        ASSERT_FALSE(writer.Write("half").Failed());
        EXPECT_EQ(Entries(dir.path()).size(), 2);  // the temporary file beside the old one
    }
    EXPECT_EQ(FileBytes(old), "GOOD OLD");
    EXPECT_EQ(Entries(dir.path()), QStringList {"keep.txt"});
}
