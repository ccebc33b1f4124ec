// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace gdx::fmt {

// Why reading or writing a file failed: which step, which file, and the system's reason.
// The batch tool and the windows put it into words of their own around Reason().
struct FileError {
    enum class Step {
        None,         // no failure
        Read,         // reading the input
        Open,         // opening or looking up the target
        TempFile,     // making the temporary file in the target's folder
        Write,        // writing, flushing or syncing the bytes
        Replace,      // putting the finished file in the target's place
        Content,      // the bytes themselves are wrong (detail says how)
        OutOfMemory,
    };

    Step step = Step::None;
    QString file;    // as the user named it
    QString folder;  // the folder that could not take the temporary file
    int errnum = 0;  // the system's reason, when there is one
    QString detail;  // what went wrong, when no system call failed

    bool Failed() const { return step != Step::None; }
    // The cause in a user's words: "No space left on device", "cannot make a temporary file
    // in /books: Permission denied", "out of memory".
    QString Reason() const;
    // One line naming the file: "cannot write /books/keep.txt: No space left on device".
    QString Message() const;

    static FileError System(Step step, const QString& file, int errnum);
    static FileError Memory(const QString& file);
};

// The system's words for an errno value.
QString SystemReason(int errnum);

}  // namespace gdx::fmt
