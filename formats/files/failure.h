// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QFileDevice;

namespace gdx::fmt {

// Why opening, reading or writing something failed, in one shape for the whole program: what
// was being done, to which file, and why. A reader that does not know the file's name gives
// the reason and its kind; whoever knows the file names it (At) and shows Message():
// "Cannot open story.docx: the document is damaged (a zip entry is cut short)."
struct Failure {
    enum class Action {
        Open,
        Read,
        Write,
        Save,
        Export
    };
    // What callers and tests branch on; the words are in `reason`.
    enum class Kind {
        None,         // nothing failed
        Damaged,      // cut short, garbled, a checksum that does not match
        Password,     // protected by a password
        TooDeep,      // nested deeper than the reader's budget
        TooLarge,     // larger than a budget or than the calculator holds
        NotReadable,  // a kind of file or content this program does not read
        Missing,      // something the file should hold, or that was asked for, is not there
        Invalid,      // a name or value given to a writer cannot be used
        System,       // a system call failed; `errnum` says why (no space, permission denied)
        TempFile,     // no temporary file could be made beside the target
        OutOfMemory,
    };

    Kind kind = Kind::None;
    QString reason;  // in words, lower-case and without a full stop: "a checksum does not match"
    Action action = Action::Read;
    QString path;    // the file as the user named it; empty when not known yet
    int errnum = 0;  // the system's reason, for System and TempFile

    bool Failed() const { return kind != Kind::None; }
    bool operator==(const Failure&) const = default;
    // The same failure, naming what was done to which file.
    Failure At(Action done, const QString& file) const;
    // The same, unless it names a file already (a picture that a book names, say).
    Failure AtIfUnnamed(Action done, const QString& file) const
    {
        return path.isEmpty() ? At(done, file) : *this;
    }
    // One sentence: "Cannot write /books/y.89t: no space left on device." Empty when nothing
    // failed; without a file, the reason alone as a sentence.
    QString Message() const;
    // The reason alone as a sentence ("No space left on device."), for a window that shows
    // the file in words of its own.
    QString ReasonSentence() const;

    static Failure Because(Kind kind, const QString& reason);
    static Failure System(Action action, const QString& path, int errnum);
    static Failure Memory(Action action = Action::Read, const QString& path = QString());
    // No temporary file could be made in `folder` (shown as the user sees it).
    static Failure NoTempFile(const QString& folder, int errnum);
};

// A library's words as a reason: a small first letter, no full stop ("Unsupported image
// format" -> "unsupported image format").
QString AsReason(QString words);

// The words of a file Qt could not open or read, lower-case ("no such file or directory").
QString ReasonOf(const QFileDevice& file);

// The system's words for an errno value, lower-case: "no space left on device".
QString SystemReason(int errnum);

}  // namespace gdx::fmt
