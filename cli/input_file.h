// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/read_buffer.h"
#include "formats/files/file_error.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace gdx::cli {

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
    fmt::FileError Open(const QByteArray& path, const QString& shown);
    // Reads on until at least `size` bytes are held or the input has ended.
    fmt::FileError ReadTo(std::size_t size);
    // Reads on into `buffer`, behind its first `length` bytes, until it holds `size` bytes
    // or the input has ended; the string's size is its room, grown to `size` when short.
    // `printable`: every byte read into it was printable ASCII, CR or LF. The bytes held stay
    // as they are.
    fmt::FileError ReadInto(std::string& buffer, std::size_t& length, std::size_t size, bool& printable);
    // Gives up the bytes held for `bytes`, to be read on behind them.
    void Hold(std::string_view bytes);
    // Reads on to the end of the input.
    fmt::FileError ReadAll();

    bool Ended() const { return ended_; }
    // The bytes held: those read, or those given to Hold and read behind them.
    std::string_view Bytes() const { return {buffer_.Data() ? buffer_.Data() : "", length_}; }
    // Every byte read is printable ASCII, CR or LF.
    bool PrintableAscii() const { return printable_; }

private:
    fmt::FileError Fill(std::size_t size, bool toTheEnd);
    // One read() into `into`; 0 at the end of the input.
    fmt::FileError ReadOnce(char* into, std::size_t room, std::size_t& got);

    int fd_ = -1;
    bool ownFd_ = false;
    QString shown_;
    ReadBuffer buffer_;
    std::size_t length_ = 0;
    bool ended_ = false;
    bool printable_ = true;
    // A regular file's size when opened, and how much of it has been read: room for the
    // rest of it is made at once.
    bool regular_ = false;
    std::size_t fileSize_ = 0;
    std::size_t readSoFar_ = 0;
};

}  // namespace gdx::cli
