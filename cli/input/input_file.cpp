// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/input_file.h"

#include "cli/input/byte_shortcuts.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gdx::cli {

namespace {

// A stream's length is known only at its end. Room that is reserved but never read into
// costs no memory, so a stream read to its end starts with plenty; a smaller start is
// tried when the system will not give that much.
constexpr std::size_t kStreamStart = std::size_t {64} << 20;
constexpr std::size_t kSmallStreamStart = std::size_t {1} << 20;
// Read a stretch at a time, so that each is looked at while it is still in the cache.
constexpr std::size_t kReadStretch = std::size_t {256} << 10;
constexpr std::size_t kPipeSize = std::size_t {1} << 20;

using Action = fmt::Failure::Action;

}  // namespace

InputFile::~InputFile()
{
    if (ownFd_)
        ::close(fd_);
    if (kept_ >= 0)
        ::close(kept_);
}

fmt::Failure InputFile::Open(const QByteArray& path, const QString& shown)
{
    shown_ = shown;
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fmt::Failure::System(Action::Read, shown, errno);
    fd_ = fd;
    ownFd_ = !standardInput;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fmt::Failure::System(Action::Read, shown, errno);
    // A pipe's writer is woken each time the pipe's 64 KB are full; a larger pipe lets both
    // sides work in longer stretches. Asking is all: a pipe that stays small still works.
    if (S_ISFIFO(st.st_mode))
        ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kPipeSize));
    regular_ = S_ISREG(st.st_mode);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    fileSize_ = regular_ ? static_cast<std::size_t>(st.st_size) : 0;
    startOffset_ = regular_ ? ::lseek(fd, 0, SEEK_CUR) : -1;
    return {};
}

// The file has no name from the start, so that nothing is left behind however the tool ends;
// where the system cannot make such a file, a named one is unlinked at once.
bool InputFile::KeepWhatIsRead()
{
    if (CanReadAgain() || readSoFar_ != length_)
        return CanReadAgain();
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray name = folder + "/glimmerdex-fit-input-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        return false;
    kept_ = fd;
    Keep(Bytes());
    return kept_ >= 0;
}

void InputFile::Keep(std::string_view bytes)
{
    while (kept_ >= 0 && !bytes.empty()) {
        const ssize_t written = ::write(kept_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            keptError_ = written < 0 ? errno : ENOSPC;
            ::close(kept_);
            kept_ = -1;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

fmt::Failure InputFile::ReadAgain()
{
    if (keptError_ != 0)
        return fmt::Failure::System(Action::Read, shown_, keptError_);
    if (kept_ >= 0) {
        // The input's own end is read first, then the kept bytes become the input.
        if (fmt::Failure error = ended_ ? fmt::Failure() : ReadAll(); error.Failed())
            return error;
        if (keptError_ != 0)
            return fmt::Failure::System(Action::Read, shown_, keptError_);
        if (ownFd_)
            ::close(fd_);
        fd_ = kept_;
        ownFd_ = true;
        kept_ = -1;
        regular_ = true;
        startOffset_ = 0;
    }
    if (startOffset_ < 0 || ::lseek(fd_, startOffset_, SEEK_SET) != startOffset_)
        return fmt::Failure::System(Action::Read, shown_, startOffset_ < 0 ? ESPIPE : errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return fmt::Failure::System(Action::Read, shown_, errno);
    fileSize_ = static_cast<std::size_t>(std::max<off_t>(st.st_size - startOffset_, 0));
    length_ = 0;
    ended_ = false;
    printable_ = true;
    readSoFar_ = 0;
    return ReadAll();
}

bool InputFile::IsFile(const QByteArray& path) const
{
    struct stat st {};
    return fd_ >= 0 && ::stat(path.constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

fmt::Failure InputFile::ReadTo(std::size_t size)
{
    if (!buffer_.Reserve(size))
        return fmt::Failure::Memory(Action::Read, shown_);
    return Fill(size, false);
}

fmt::Failure InputFile::ReadAll(const ReadLimit& limit)
{
    limit_ = limit;
    counted_ = 0;
    Count(Bytes());
    if (PassedLimit())
        return {};
    // What is left of a regular file, and one byte more to see its end without growing.
    const std::size_t left = fileSize_ > readSoFar_ ? fileSize_ - readSoFar_ : 0;
    const std::size_t capacity = regular_ ? length_ + left + 1 : std::max(length_, kStreamStart);
    if (!buffer_.Reserve(capacity) &&
        (capacity <= kSmallStreamStart || !buffer_.Reserve(std::max(length_ + 1, kSmallStreamStart))))
        return fmt::Failure::Memory(Action::Read, shown_);
    return Fill(buffer_.Capacity(), true);
}

// Reads until `size` bytes are held or the input ends; to its end, the buffer doubling
// whenever it fills, with `toTheEnd`: the file may grow or shrink while it is read, and a
// pipe's length is known only at its end.
fmt::Failure InputFile::Fill(std::size_t size, bool toTheEnd)
{
    while (!ended_ && (toTheEnd || length_ < size) && !PassedLimit()) {
        const std::size_t doubled = 2 * buffer_.Capacity();
        if (length_ == buffer_.Capacity() && (doubled < length_ || !buffer_.Reserve(doubled)))
            return fmt::Failure::Memory(Action::Read, shown_);
        char* const into = buffer_.Data() + length_;
        const std::size_t room = buffer_.Capacity() - length_;
        std::size_t got = 0;
        if (fmt::Failure error = ReadOnce(into, toTheEnd ? room : std::min(room, size - length_), got);
            error.Failed())
            return error;
        length_ += got;
        printable_ = printable_ && PrintableOrLineEnds({into, got});
        Count({into, got});
    }
    return {};
}

void InputFile::Count(std::string_view bytes)
{
    if (limit_.most == SIZE_MAX)
        return;
    counted_ += limit_.asciiOnly
        ? std::size_t(std::count_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        : bytes.size();
}

fmt::Failure InputFile::ReadInto(std::string& buffer, std::size_t& length, std::size_t size, bool& printable)
{
    if (buffer.size() < size)
        buffer.resize(size);
    printable = true;
    while (!ended_ && length < size) {
        std::size_t got = 0;
        if (fmt::Failure error = ReadOnce(buffer.data() + length, size - length, got); error.Failed())
            return error;
        printable = printable && PrintableOrLineEnds({buffer.data() + length, got});
        length += got;
    }
    printable_ = printable_ && printable;
    return {};
}

void InputFile::Hold(std::string_view bytes)
{
    length_ = 0;
    if (bytes.empty())
        return;
    if (!buffer_.Reserve(bytes.size()))
        throw std::bad_alloc();
    std::memcpy(buffer_.Data(), bytes.data(), bytes.size());
    length_ = bytes.size();
}

fmt::Failure InputFile::ReadOnce(char* into, std::size_t room, std::size_t& got)
{
    for (;;) {
        const ssize_t read = ::read(fd_, into, std::min(room, kReadStretch));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return fmt::Failure::System(Action::Read, shown_, errno);
        got = static_cast<std::size_t>(read);
        if (kept_ >= 0)
            Keep(std::string_view(into, got));
        ended_ = got == 0;
        readSoFar_ += got;
        return {};
    }
}

}  // namespace gdx::cli
