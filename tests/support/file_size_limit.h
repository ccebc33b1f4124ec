// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full disk without root: while a FileSizeLimit lives, no file of this process may grow past
// `bytes`; a write beyond it fails with EFBIG ("File too large") instead of raising SIGXFSZ.
#include <csignal>
#include <sys/resource.h>

namespace gdx::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Active() const { return active_; }

private:
    rlimit old_ {};
    void (*previous_)(int) = SIG_DFL;
    bool active_ = false;
};

}  // namespace gdx::test
