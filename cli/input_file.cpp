// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_file.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gdx::cli {

namespace {

constexpr std::size_t kStreamStart = std::size_t{1} << 20;

using Step = fmt::FileError::Step;

}  // namespace

void InputFile::FreeDeleter::operator()(char* p) const
{
    std::free(p);
}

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
    buffer_.reset(static_cast<char*>(std::malloc(capacity)));
    length_ = 0;
    for (;;) {
        if (!buffer_)
            return fmt::FileError::Memory(shown);
        if (length_ == capacity) {
            capacity *= 2;
            char* grown = static_cast<char*>(std::realloc(buffer_.get(), capacity));
            if (!grown)
                return fmt::FileError::Memory(shown);
            (void)buffer_.release();
            buffer_.reset(grown);
        }
        const ssize_t got = ::read(fd, buffer_.get() + length_, capacity - length_);
        if (got == 0)
            return {};
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fmt::FileError::System(Step::Read, shown, errno);
        length_ += static_cast<std::size_t>(got);
    }
}

}  // namespace gdx::cli
