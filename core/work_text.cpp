// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/work_text.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gdx {

namespace {

// Faulting in a fresh buffer of many megabytes one 4 KB page at a time costs more than
// fitting the text into it; huge pages take that cost away. Only advice: the buffer
// works the same without it.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + size) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

WorkText::WorkText(std::string_view input) : input_(input)
{
    // Room for a break every eight characters or so before the buffer has to move.
    done_.reserve(input.size() + input.size() / 8 + 16);
    AdviseHugePages(done_.data(), done_.capacity());
}

}  // namespace gdx
