// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <exception>
#include <functional>
#include <semaphore>
#include <thread>

namespace gdx::cli {

// One more thread, kept for the whole run, that does one task at a time while the caller
// does another: starting a thread for each task would cost more than a small task. The
// thread starts with the first task; when none can be started (a process limit, say),
// Post says so and the caller does the task itself.
class SecondThread {
public:
    SecondThread() = default;
    ~SecondThread();
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

    // Hands `task` to the thread; false, and nothing done, when there is no thread. A task
    // handed over must be waited for before the next.
    bool Post(std::function<void()> task);
    // Until the task handed over is done; what it threw is thrown here.
    void Wait();
    // Until the task handed over is done, whatever it threw: for a caller that is leaving
    // early and takes with it what the task works on.
    void Drain() noexcept;

private:
    void Loop();

    std::binary_semaphore go_ {0};
    std::binary_semaphore done_ {0};
    std::function<void()> task_;  // empty: the thread ends
    std::exception_ptr failure_;
    bool busy_ = false;         // a task handed over and not yet waited for
    bool unavailable_ = false;  // a thread could not be started
    std::thread thread_;
};

}  // namespace gdx::cli
