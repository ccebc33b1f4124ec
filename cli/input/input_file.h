// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/input/read_buffer.h"
#include "formats/files/failure.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace gdx::cli {

// How far the input is read before it is clear that the output cannot take it: once more
// than `most` bytes are held, counting every byte or only the ASCII ones.
struct ReadLimit {
    std::size_t most = SIZE_MAX;
    bool asciiOnly = false;
};

// The input, read into a buffer of its own: whole, or a stretch at a time into the same
// memory. Reading rather than mapping the file means that a file shrinking under the tool
// cannot end it with SIGBUS.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // `path` as the system spells it, or "-" for standard input; `shown` names it in messages.
    fmt::Failure Open(const QByteArray& path, const QString& shown);
    // Reads on until at least `size` bytes are held or the input has ended.
    fmt::Failure ReadTo(std::size_t size);
    // Reads on into `buffer`, behind its first `length` bytes, until it holds `size` bytes
    // or the input has ended; the string's size is its room, grown to `size` when short.
    // `printable`: every byte read into it was printable ASCII, CR or LF. The bytes held stay
    // as they are.
    fmt::Failure ReadInto(std::string& buffer, std::size_t& length, std::size_t size, bool& printable);
    // Gives up the bytes held for `bytes`, to be read on behind them.
    void Hold(std::string_view bytes);
    // Reads on to the end of the input, or until the bytes held pass `limit` (PassedLimit).
    fmt::Failure ReadAll(const ReadLimit& limit = {});
    bool PassedLimit() const { return counted_ > limit_.most; }
    // The bytes held that count against the limit of the last ReadAll.
    std::size_t Counted() const { return counted_; }

    // Whether `path`, its symbolic links followed, is the very file the input is read from:
    // the same file by any name or link.
    bool IsFile(const QByteArray& path) const;

    // Whether the input can be read again from where it started: a regular file, or one
    // whose bytes are kept.
    bool CanReadAgain() const { return startOffset_ >= 0 || kept_ >= 0; }
    // Keeps the bytes held and every byte read from now on in an unnamed temporary file, so
    // that an input that cannot be read again (a pipe, a terminal) can be. False, and
    // nothing kept, when no temporary file can be made or bytes were already given up.
    bool KeepWhatIsRead();
    // Drops the bytes held and reads the whole input again from where it started. A kept
    // input is first read to its end; a failure to keep its bytes is reported here.
    fmt::Failure ReadAgain();

    bool Ended() const { return ended_; }
    // The bytes held: those read, or those given to Hold and read behind them.
    std::string_view Bytes() const { return {buffer_.Data() ? buffer_.Data() : "", length_}; }
    // Every byte read is printable ASCII, CR or LF.
    bool PrintableAscii() const { return printable_; }

private:
    fmt::Failure Fill(std::size_t size, bool toTheEnd);
    void Count(std::string_view bytes);
    // One read() into `into`; 0 at the end of the input.
    fmt::Failure ReadOnce(char* into, std::size_t room, std::size_t& got);
    // Adds `bytes` to the kept ones; a failure closes the temporary file and is remembered.
    void Keep(std::string_view bytes);

    int fd_ = -1;
    bool ownFd_ = false;
    QString shown_;
    ReadBuffer buffer_;
    std::size_t length_ = 0;
    bool ended_ = false;
    bool printable_ = true;
    ReadLimit limit_;
    std::size_t counted_ = 0;
    // A regular file's size when opened, and how much of it has been read: room for the
    // rest of it is made at once.
    bool regular_ = false;
    std::size_t fileSize_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::size_t readSoFar_ = 0;
    off_t startOffset_ = -1;  // where reading started in a regular file
    int kept_ = -1;           // the unnamed file of the bytes kept (KeepWhatIsRead)
    int keptError_ = 0;       // why keeping them failed, an errno value
};

}  // namespace gdx::cli
