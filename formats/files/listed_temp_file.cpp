// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/files/listed_temp_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

namespace gdx::fmt {

namespace {

// A handler may only use what is async-signal-safe: no allocation, no locks. So the list is
// a fixed table, each entry's path in memory of its own, and its state an atomic that the
// handler reads without a lock.
enum State : int {
    Free,      // no file
    Changing,  // the file is being made, renamed or removed: wait for it
    Listed,    // `path` names a file that the handler removes
};

struct Slot {
    std::atomic<int> state {Free};
    char path[PATH_MAX];
};

// A program writes one or two files at a time; a writer that finds every entry taken still
// works, only unlisted.
constexpr int kSlots = 8;
Slot listed[kSlots];

static_assert(std::atomic<int>::is_always_lock_free);
// Set by the handler before it goes through the list: no file is made after that, lest one be
// made behind it in an entry it has passed.
std::atomic<bool> ending {false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// The listed signals are held back on this thread while an entry changes, so that the
// handler never waits here for this very thread. On another thread the handler waits
// until the change is done.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : kSignals)
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

int ClaimSlot()
{
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (listed[i].state.compare_exchange_strong(expected, Changing))
            return i;
    }
    return -1;
}

void RemoveListedFiles(int sig)
{
    const int savedErrno = errno;
    ending.store(true);
    for (Slot& slot : listed) {
        int state = slot.state.load();
        while (state == Changing)  // another thread is between two steps of a change
            state = slot.state.load();
        if (state == Listed)
            ::unlink(slot.path);
    }
    // The signal is held back until the handler returns; then its own action ends the process.
    std::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = savedErrno;
}

}  // namespace

int ListedTempFile::Create(QByteArray& pattern, int suffixLength)
{
    Remove();
    const SignalsHeld held;
    const int slot = pattern.size() < PATH_MAX ? ClaimSlot() : -1;
    if (ending.load()) {
        if (slot >= 0)
            listed[slot].state.store(Free);
        errno = EINTR;
        return -1;
    }
    const int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (slot >= 0)
            listed[slot].state.store(Free);
        errno = err;
        return -1;
    }
    path_ = pattern;
    slot_ = slot;
    if (slot >= 0) {
        std::memcpy(listed[slot].path, pattern.constData(), std::size_t(pattern.size()) + 1);
        listed[slot].state.store(Listed);
    }
    return fd;
}

int ListedTempFile::RenameTo(const QByteArray& target)
{
    if (path_.isEmpty())
        return ENOENT;
    const SignalsHeld held;
    if (slot_ >= 0)
        listed[slot_].state.store(Changing);
    const int err = ::rename(path_.constData(), target.constData()) == 0 ? 0 : errno;
    if (slot_ >= 0)
        listed[slot_].state.store(err == 0 ? Free : Listed);
    if (err == 0) {
        path_.clear();
        slot_ = -1;
    }
    return err;
}

void ListedTempFile::Remove()
{
    if (path_.isEmpty())
        return;
    const SignalsHeld held;
    if (slot_ >= 0)
        listed[slot_].state.store(Changing);
    ::unlink(path_.constData());
    if (slot_ >= 0)
        listed[slot_].state.store(Free);
    path_.clear();
    slot_ = -1;
}

void RemoveListedFilesOnSignals()
{
    for (const int sig : kSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveListedFiles;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals)  // one cleanup at a time
            sigaddset(&action.sa_mask, other);
        ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace gdx::fmt
