// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

namespace {

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// Looked at by every allocation of every thread; only a large one goes further.
std::atomic<std::size_t> failFrom {kNever};
std::atomic<std::thread::id> failingThread;
int countdown = 0;  // touched only by the failing thread
bool failed = false;

bool FailsNow(std::size_t size)
{
    if (size < failFrom.load(std::memory_order_relaxed) ||
        std::this_thread::get_id() != failingThread.load(std::memory_order_relaxed))
        return false;
    if (--countdown > 0)
        return false;
    failFrom.store(kNever, std::memory_order_relaxed);
    failed = true;
    return true;
}

}  // namespace

namespace gdx::test {

void FailAllocation(std::size_t minimum, int nth)
{
    countdown = nth;
    failed = false;
    failingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    failFrom.store(minimum, std::memory_order_relaxed);
}

bool StopFailing()
{
    failFrom.store(kNever, std::memory_order_relaxed);
    return failed;
}

}  // namespace gdx::test

// The array and nothrow forms of the standard library call these two.
void* operator new(std::size_t size)
{
    if (FailsNow(size))
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
