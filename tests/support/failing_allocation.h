// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running out of memory on purpose: a test binary that links failing_allocation.cpp has its
// operator new replaced by one that can be told to throw std::bad_alloc once, as a machine
// out of memory would, at the nth large allocation of the thread that asked.
#include <cstddef>

namespace gdx::test {

// From now on, the `nth` allocation of at least `minimum` bytes on this thread fails.
void FailAllocation(std::size_t minimum, int nth);
// Allocations succeed again; returns whether the failure asked for has happened.
bool StopFailing();

}  // namespace gdx::test
