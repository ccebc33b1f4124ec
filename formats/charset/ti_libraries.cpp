// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/ti_libraries.h"

#include "formats/files/listed_temp_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QFile>

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gdx::fmt {

namespace {

Q_LOGGING_CATEGORY(tiLibraries, "glimmerdex.tilibs", QtWarningMsg)

void ToQtLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    qCDebug(tiLibraries, "%s: %s", domain ? domain : "?", message ? message : "");
}

// A file of regular variables: a 60-byte header with the file's folder and comment, a 16-byte
// entry for each variable (and, in a group, for each folder they are in), the file's size and
// a 2-byte mark; then each variable's data behind 4 bytes and followed by its 2-byte checksum.
std::size_t ExpectedSize(const FileContent* content)
{
    std::size_t size = 60 + 4 + 2;
    std::set<std::string> folders;
    for (unsigned i = 0; i < content->num_entries; ++i) {
        size += 16 + 4 + content->entries[i]->size + 2;
        folders.insert(content->entries[i]->folder);
    }
    return content->num_entries > 1 ? size + 16 * folders.size() : size;
}

// 0 or the errno value of the failure.
int WriteAllTo(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("TiLibraries", text);
}

Failure WithErrno(Failure failure, int errnum)
{
    failure.errnum = errnum;
    return failure;
}

Failure InMemoryFailure(int errnum)
{
    return WithErrno(Failure::Because(Failure::Kind::System,
                         Tr("the calculator file cannot be built in memory: %1").arg(SystemReason(errnum))),
        errnum);
}

Failure TempWriteFailure(const QString& folder, int errnum)
{
    return WithErrno(Failure::Because(Failure::Kind::System,
                         Tr("cannot write a temporary file in %1: %2").arg(folder, SystemReason(errnum))),
        errnum);
}

}  // namespace

void InitTiLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* domain : {"tifiles", "ticonv"})
            g_log_set_handler(domain, levels, ToQtLog, nullptr);
        tifiles_library_init();
    });
}

Failure LibraryFileBytes(FileContent* content, QByteArray& bytes)
{
    InitTiLibraries();
    const std::size_t expected = ExpectedSize(content);
    const int fd = ::memfd_create("glimmerdex-calc-file", MFD_CLOEXEC);
    if (fd < 0)
        return InMemoryFailure(errno);
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    // Making room first names the reason when there is none (a file-size limit, no memory);
    // libtifiles would only say that it failed.
    if (::ftruncate(fd, static_cast<off_t>(expected)) != 0)
        return InMemoryFailure(errno);
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd);
    if (tifiles_file_write_regular(name.constData(), content, nullptr) != 0)
        return Failure::Because(Failure::Kind::Invalid, Tr("libtifiles could not build the calculator file"));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return InMemoryFailure(errno);
    if (static_cast<std::size_t>(st.st_size) != expected)
        return Failure::Because(Failure::Kind::Invalid,
            Tr("the calculator file came out at %1 bytes instead of %2").arg(st.st_size).arg(expected));
    bytes.resize(static_cast<qsizetype>(expected));
    std::size_t got = 0;
    while (got < expected) {
        const ssize_t n = ::pread(fd, bytes.data() + got, expected - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return InMemoryFailure(n < 0 ? errno : EIO);
        got += static_cast<std::size_t>(n);
    }
    return {};
}

Failure LibraryReadRegular(std::string_view bytes, const char* suffix, FileContent*& content, int& status)
{
    InitTiLibraries();
    content = nullptr;
    status = 0;
    const QString folder = QDir::toNativeSeparators(QDir::tempPath());
    // Listed, so that the copy goes on every end, an interrupt among them.
    ListedTempFile file;
    QByteArray path = QFile::encodeName(QDir::tempPath()) + "/glimmerdex-XXXXXX." + suffix;
    const int fd = file.Create(path, int(std::strlen(suffix)) + 1);
    if (fd < 0)
        return Failure::NoTempFile(folder, errno);
    const int writeError = WriteAllTo(fd, bytes);
    if (::close(fd) != 0 && writeError == 0 && errno != EINTR)
        return TempWriteFailure(folder, errno);
    if (writeError != 0)
        return TempWriteFailure(folder, writeError);
    FileContent* read = tifiles_content_create_regular(CALC_NONE);
    if (!read)
        return Failure::Memory();
    status = tifiles_file_read_regular(path.constData(), read);
    if (status != 0) {
        // The TI-68k reader has freed `read` itself.
        char* message = nullptr;
        tifiles_error_get(status, &message);
        const QString reason =
            message ? QString::fromLocal8Bit(message).simplified() : Tr("libtifiles cannot read it");
        g_free(message);
        return Failure::Because(Failure::Kind::NotReadable, reason);
    }
    content = read;
    return {};
}

}  // namespace gdx::fmt
