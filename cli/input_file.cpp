// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_file.h"

#include "cli/byte_shortcuts.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gdx::cli {

namespace {

// A stream's length is known only at its end. Room that is reserved but never read into
// costs no memory, so a stream starts with plenty; a smaller start is tried when the
// system will not give that much.
constexpr std::size_t kStreamStart = std::size_t{64} << 20;
constexpr std::size_t kSmallStreamStart = std::size_t{1} << 20;
// Read a stretch at a time, so that each is looked at while it is still in the cache.
constexpr std::size_t kReadStretch = std::size_t{256} << 10;
constexpr std::size_t kPipeSize = std::size_t{1} << 20;

using Step = fmt::FileError::Step;

}  // namespace

fmt::FileError InputFile::Read(const QByteArray& path, const QString& shown)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fmt::FileError::System(Step::Read, shown, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        if (!standardInput)
            ::close(fd);
        return fmt::FileError::System(Step::Read, shown, err);
    }
    // A pipe's writer is woken each time the pipe's 64 KB are full; a larger pipe lets both
    // sides work in longer stretches. Asking is all: a pipe that stays small still works.
    if (S_ISFIFO(st.st_mode))
        ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kPipeSize));
    // A regular file's size is known: one byte more lets the end show without growing.
    const std::size_t expected = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : kStreamStart;
    fmt::FileError error = ReadDescriptor(fd, expected, shown);
    if (!standardInput)
        ::close(fd);
    return error;
}

// Reads to the end, the buffer doubling whenever it fills: the file may grow or shrink while
// it is read, and a pipe's length is known only at its end.
fmt::FileError InputFile::ReadDescriptor(int fd, std::size_t capacity, const QString& shown)
{
    length_ = 0;
    printable_ = true;
    if (!buffer_.Reserve(capacity) && (capacity <= kSmallStreamStart || !buffer_.Reserve(kSmallStreamStart)))
        return fmt::FileError::Memory(shown);
    for (;;) {
        const std::size_t doubled = 2 * buffer_.Capacity();
        if (length_ == buffer_.Capacity() && (doubled < length_ || !buffer_.Reserve(doubled)))
            return fmt::FileError::Memory(shown);
        char* const into = buffer_.Data() + length_;
        const ssize_t got = ::read(fd, into, std::min(buffer_.Capacity() - length_, kReadStretch));
        if (got == 0)
            return {};
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fmt::FileError::System(Step::Read, shown, errno);
        length_ += static_cast<std::size_t>(got);
        printable_ = printable_ && PrintableOrLineEnds({into, static_cast<std::size_t>(got)});
    }
}

}  // namespace gdx::cli
