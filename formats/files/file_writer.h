// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/files/failure.h"
#include "formats/files/listed_temp_file.h"

#include <QByteArray>
#include <QString>
#include <string_view>

#include <sys/types.h>

namespace gdx::fmt {

// The one way files are written. A target that is missing or (after following symbolic
// links) a regular file is written as a temporary file in its folder, every write checked,
// synced to disk and renamed over the target with the old file's permissions: a failure at
// any step leaves the old file exactly as it was and no temporary file behind. A target that
// exists and is not a regular file (a device, a FIFO, /dev/stdout) is written straight into.
// The temporary file is a ListedTempFile: in a program that calls RemoveListedFilesOnSignals
// an interrupt or a file-size limit does not leave it behind either.
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();  // an unfinished file is abandoned

    // `path` as the system spells it; `shown` names it in messages.
    Failure Open(const QByteArray& path, const QString& shown);
    // An open descriptor (standard output) written straight into; it stays open.
    Failure OpenDescriptor(int fd, const QString& shown);
    Failure Write(std::string_view bytes);
    // Makes the written bytes the target's content; after a failure nothing has changed.
    Failure Commit();
    // Drops an unfinished file: the temporary file goes, the target stays as it was.
    void Abandon();
    // Whether every byte written so far can be taken back: into a temporary file, a regular
    // file (cut back to where writing started) or the null device; not into a pipe or a terminal.
    bool CanTakeBack() const { return fd_ >= 0 && (discards_ || startOffset_ >= 0); }
    // Takes back every byte written, so that writing starts afresh.
    Failure TakeBack();

private:
    Failure Fail(int errnum);
    void CloseQuietly();
    // Notes where writing starts in the file now open, for TakeBack.
    void NoteStart();

    int fd_ = -1;
    bool ownsFd_ = false;
    ListedTempFile temp_;  // none when writing straight into the target
    QByteArray target_;
    QString shown_;
    off_t startOffset_ = -1;  // in a regular file
    bool discards_ = false;   // the null device
};

// Writes `bytes` as the whole content of `path` through a FileWriter.
Failure WriteWholeFile(const QByteArray& path, const QString& shown, std::string_view bytes);
// The same for a path as the windows hold it; the messages show it with native separators.
Failure WriteWholeFile(const QString& path, std::string_view bytes);

}  // namespace gdx::fmt
