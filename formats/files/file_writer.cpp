// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/files/file_writer.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gdx::fmt {

namespace {

constexpr int kMaxLinkHops = 40;          // as many as the kernel follows
constexpr qsizetype kTempBaseBytes = 40;  // of the target's name, in the temporary file's name

struct Target {
    QByteArray path;  // after following symbolic links
    bool exists = false;
    struct stat st {};
};

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray BaseOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Follows symbolic links one by one, so that a link to a file not yet made names the file to
// make. Returns 0 or the errno value of the failure.
int Resolve(QByteArray path, Target& target)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (::stat(path.constData(), &target.st) == 0) {
            target.exists = true;
            if (!S_ISREG(target.st.st_mode)) {
                target.path = path;  // the kernel follows the links when it is opened
                return 0;
            }
            // The temporary file has to go into the folder the file really is in.
            char* real = ::realpath(path.constData(), nullptr);
            if (!real)
                return errno;
            target.path = QByteArray(real);
            std::free(real);
            return 0;
        }
        if (errno != ENOENT)
            return errno;
        struct stat link {};
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target.path = path;
            return 0;
        }
        QByteArray to(static_cast<qsizetype>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), static_cast<std::size_t>(to.size()));
        if (n < 0)
            return errno;
        to.truncate(n);
        path = to.startsWith('/') ? to : FolderOf(path) + '/' + to;
    }
    return ELOOP;
}

// Standard output and its relatives are open already: writing through the open descriptor
// keeps its place and its append mode, which reopening the path would lose.
int DescriptorOf(const QByteArray& path)
{
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.startsWith(prefix))
            continue;
        bool ok = false;
        const int fd = path.mid(qsizetype(std::strlen(prefix))).toInt(&ok);
        return ok && fd >= 0 && ::fcntl(fd, F_GETFD) != -1 ? fd : -1;
    }
    return -1;
}

mode_t NewFileMode()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Devices, FIFOs and pipes cannot be synced; only a real failure counts.
bool SyncFailed(int fd)
{
    if (::fsync(fd) == 0)
        return false;
    return errno != EINVAL && errno != EROFS && errno != ENOTSUP;
}

}  // namespace

FileWriter::~FileWriter()
{
    Abandon();
}

Failure FileWriter::Open(const QByteArray& path, const QString& shown)
{
    Abandon();
    shown_ = shown;
    if (path.isEmpty())
        return Fail(ENOENT);
    if (const int fd = DescriptorOf(path); fd >= 0)
        return OpenDescriptor(fd, shown);

    Target target;
    if (const int err = Resolve(path, target))
        return Fail(err);
    target_ = target.path;
    if (target.exists && !S_ISREG(target.st.st_mode)) {
        fd_ = ::open(target_.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return Fail(errno);
        ownsFd_ = true;
        NoteStart();
        return {};
    }
    // Renaming over a file the user may not write would bypass its permissions.
    if (target.exists && ::access(target_.constData(), W_OK) != 0)
        return Fail(errno);

    const QByteArray folder = FolderOf(target_);
    QByteArray temp = folder + "/." + BaseOf(target_).left(kTempBaseBytes) + ".XXXXXX";
    fd_ = temp_.Create(temp);
    if (fd_ < 0) {
        const int err = errno;
        Abandon();
        return Failure::NoTempFile(QDir::toNativeSeparators(QFile::decodeName(folder)), err)
            .At(Failure::Action::Write, shown_);
    }
    ownsFd_ = true;
    const mode_t mode = target.exists ? (target.st.st_mode & 07777) : NewFileMode();
    if (target.exists && ::geteuid() == 0 && ::fchown(fd_, target.st.st_uid, target.st.st_gid) != 0)
        return Fail(errno);
    if (::fchmod(fd_, mode) != 0)
        return Fail(errno);
    NoteStart();
    return {};
}

Failure FileWriter::OpenDescriptor(int fd, const QString& shown)
{
    Abandon();
    shown_ = shown;
    fd_ = fd;
    ownsFd_ = false;
    NoteStart();
    return {};
}

void FileWriter::NoteStart()
{
    startOffset_ = -1;
    discards_ = false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return;
    // Appending (>>) writes at the end, wherever the offset stands.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (S_ISREG(st.st_mode) && flags != -1)
        startOffset_ = (flags & O_APPEND) ? st.st_size : ::lseek(fd_, 0, SEEK_CUR);
    struct stat null {};
    discards_ = S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
        null.st_rdev == st.st_rdev;
}

Failure FileWriter::TakeBack()
{
    if (!CanTakeBack())
        return Fail(fd_ < 0 ? EBADF : ESPIPE);
    if (discards_)
        return {};
    if (::ftruncate(fd_, startOffset_) != 0 || ::lseek(fd_, startOffset_, SEEK_SET) != startOffset_)
        return Fail(errno);
    return {};
}

Failure FileWriter::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return Fail(EBADF);
    if (const int err = WriteAll(fd_, bytes))
        return Fail(err);
    return {};
}

Failure FileWriter::Commit()
{
    if (fd_ < 0)
        return Fail(EBADF);
    if (SyncFailed(fd_))
        return Fail(errno);
    if (ownsFd_) {
        const int fd = std::exchange(fd_, -1);
        // close() can report a delayed write error (NFS, some FUSE file systems).
        if (::close(fd) != 0 && errno != EINTR)
            return Fail(errno);
    }
    fd_ = -1;
    if (!temp_.Exists())
        return {};
    if (const int err = temp_.RenameTo(target_))
        return Fail(err);
    // The rename itself reaches the disk with the folder; a failure here loses nothing.
    const int folder = ::open(FolderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

void FileWriter::Abandon()
{
    CloseQuietly();
    temp_.Remove();
}

void FileWriter::CloseQuietly()
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
}

Failure FileWriter::Fail(int errnum)
{
    const Failure failure = Failure::System(Failure::Action::Write, shown_, errnum);
    Abandon();
    return failure;
}

Failure WriteWholeFile(const QByteArray& path, const QString& shown, std::string_view bytes)
{
    FileWriter writer;
    if (Failure failure = writer.Open(path, shown); failure.Failed())
        return failure;
    if (Failure failure = writer.Write(bytes); failure.Failed())
        return failure;
    return writer.Commit();
}

Failure WriteWholeFile(const QString& path, std::string_view bytes)
{
    return WriteWholeFile(QFile::encodeName(path), QDir::toNativeSeparators(path), bytes);
}

}  // namespace gdx::fmt
