// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/files/file_error.h"

#include <cstring>

namespace gdx::fmt {

// Puts a failed file step into untranslated words: Message picks the frame around the file's name,
// and Reason supplies the cause, taken from `detail`, from a fixed text or from errnum through
// SystemReason.
QString SystemReason(int errnum)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return QString::fromLocal8Bit(strerror_r(errnum, buffer, sizeof buffer));
}

QString FileError::Reason() const
{
    switch (step) {
    case Step::None:
        return {};
    case Step::OutOfMemory:
        return QStringLiteral("out of memory");
    case Step::Content:
        return detail;
    case Step::TempFile:
        return QStringLiteral("cannot make a temporary file in %1: %2").arg(folder, SystemReason(errnum));
    // Read, Open, Write and Replace rest on errnum alone.
    default:
        return SystemReason(errnum);
    }
}

QString FileError::Message() const
{
    switch (step) {
    case Step::None:
        return {};
    case Step::OutOfMemory:
        return Reason();
    case Step::Read:
        return QStringLiteral("cannot read %1: %2").arg(file, Reason());
    // TempFile comes here too: with file /books/keep.txt and folder /books it can read "cannot
    // write /books/keep.txt: cannot make a temporary file in /books: Permission denied".
    default:
        return QStringLiteral("cannot write %1: %2").arg(file, Reason());
    }
}

FileError FileError::System(Step step, const QString& file, int errnum)
{
    FileError error;
    error.step = step;
    error.file = file;
    error.errnum = errnum;
    return error;
}

FileError FileError::Memory(const QString& file)
{
    FileError error;
    error.step = Step::OutOfMemory;
    error.file = file;
    return error;
}

}  // namespace gdx::fmt
