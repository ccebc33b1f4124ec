// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/second_thread.h"

#include <system_error>
#include <utility>

namespace gdx::cli {

SecondThread::~SecondThread()
{
    if (!thread_.joinable())
        return;
    Drain();
    task_ = nullptr;
    go_.release();
    thread_.join();
}

bool SecondThread::Post(std::function<void()> task)
{
    if (unavailable_)
        return false;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&SecondThread::Loop, this);
        } catch (const std::system_error&) {
            unavailable_ = true;
            return false;
        }
    }
    task_ = std::move(task);
    busy_ = true;
    go_.release();
    return true;
}

void SecondThread::Wait()
{
    if (!busy_)
        return;
    done_.acquire();
    busy_ = false;
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SecondThread::Drain() noexcept
{
    if (!busy_)
        return;
    done_.acquire();
    busy_ = false;
    failure_ = nullptr;
}

void SecondThread::Loop()
{
    for (;;) {
        go_.acquire();
        if (!task_)
            return;
        try {
            task_();
        } catch (...) {
            failure_ = std::current_exception();
        }
        done_.release();
    }
}

}  // namespace gdx::cli
