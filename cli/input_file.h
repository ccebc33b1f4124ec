// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/read_buffer.h"
#include "formats/file_error.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string_view>

namespace gdx::cli {

// The whole input, read into a buffer of its own. Reading rather than mapping the file means
// that a file shrinking under the tool cannot end it with SIGBUS.
class InputFile {
public:
    // `path` as the system spells it, or "-" for standard input; `shown` names it in messages.
    fmt::FileError Read(const QByteArray& path, const QString& shown);
    std::string_view Bytes() const { return {buffer_.Data() ? buffer_.Data() : "", length_}; }
    // Every byte read is printable ASCII, CR or LF.
    bool PrintableAscii() const { return printable_; }

private:
    fmt::FileError ReadDescriptor(int fd, std::size_t expected, const QString& shown);

    ReadBuffer buffer_;
    std::size_t length_ = 0;
    bool printable_ = true;
};

}  // namespace gdx::cli
