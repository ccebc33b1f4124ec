// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/read_buffer.h"

#include "core/fitting/huge_pages.h"

#include <sys/mman.h>

namespace gdx::cli {

namespace {

constexpr std::size_t HugePage = std::size_t {2} << 20;
constexpr std::size_t SmallPage = std::size_t {4} << 10;

}  // namespace

ReadBuffer::~ReadBuffer()
{
    if (data_)
        ::munmap(data_, capacity_);
}

bool ReadBuffer::Reserve(std::size_t capacity)
{
    if (capacity <= capacity_)
        return true;
    // Whole huge pages; a small input is not worth clearing one for.
    const std::size_t unit = capacity >= HugePage ? HugePage : SmallPage;
    capacity = (capacity + unit - 1) / unit * unit;
    if (capacity == 0)
        return false;  // the size wrapped around
    void* memory = data_
        ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
        : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    data_ = static_cast<char*>(memory);
    capacity_ = capacity;
    AdviseHugePages(data_, capacity_);
    return true;
}

}  // namespace gdx::cli
