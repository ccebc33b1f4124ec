// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>

namespace gdx::fmt {

// A temporary file that an interrupt, a hangup, a kill or a file-size limit does not leave
// behind. While it exists its path stays on a list made before any signal can come, from
// which the signal handler (see RemoveListedFilesOnSignals) removes it before the process
// ends. Making it, renaming it away and removing it each take it on or off the list in one
// step that a signal cannot cut in two, whichever thread the signal comes to.
class ListedTempFile {
public:
    ListedTempFile() = default;
    ListedTempFile(const ListedTempFile&) = delete;
    ListedTempFile& operator=(const ListedTempFile&) = delete;
    ~ListedTempFile() { Remove(); }

    // Makes the file from `pattern`, which ends in "XXXXXX" and then `suffixLength` bytes,
    // as mkostemps does, and fills in its name. Returns the open descriptor (close-on-exec),
    // or -1 with errno set.
    int Create(QByteArray& pattern, int suffixLength = 0);
    // Renames the file over `target`; afterwards it is no longer listed. Returns 0 or errno.
    int RenameTo(const QByteArray& target);
    // Removes the file, if it is still there.
    void Remove();
    bool Exists() const { return !path_.isEmpty(); }

private:
    QByteArray path_;
    int slot_ = -1;  // -1: every entry of the list was taken, and the file is not listed
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove every listed file and then end the process
// as the signal would have (the exit status a shell shows as 128 + the signal). A signal that
// was ignored when the program started (nohup) stays ignored. For programs, not libraries:
// it replaces the handlers of those signals.
void RemoveListedFilesOnSignals();

}  // namespace gdx::fmt
