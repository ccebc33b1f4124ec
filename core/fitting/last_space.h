// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Looking back from where a screen line overflowed for the space in front of the
// overflowing word. The word is usually a few characters back, so the search looks at a
// whole block of bytes per step instead of one.
namespace gdx::scan {

inline constexpr std::size_t NoSpace = static_cast<std::size_t>(-1);

// Index of the last space among p[from..end), or NoSpace. One byte at a time: the
// remainder shorter than a block, and the reference the block searches are held to.
inline std::size_t LastSpaceBytewise(const unsigned char* p, std::size_t from, std::size_t end)
{
    while (end > from)
        if (p[--end] == ' ')
            return end;
    return NoSpace;
}

// Eight bytes at a time in a 64-bit word, for any processor. The high bit of each byte of
// the result is set exactly for the bytes that are spaces (no borrow runs between bytes,
// so the highest one found is a true space).
inline std::size_t LastSpacePortable(const unsigned char* p, std::size_t from, std::size_t end)
{
    constexpr std::uint64_t spaces = 0x2020202020202020, lows = 0x7F7F7F7F7F7F7F7F;
    while (end - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p + end - 8, 8);
        word ^= spaces;  // spaces become zero bytes
        const std::uint64_t zero = ~(((word & lows) + lows) | word | lows);
        if (zero != 0) {
            const int highest = 63 - __builtin_clzll(zero);  // bytes are in little-endian order
            return end - 8 + static_cast<std::size_t>(highest / 8);
        }
        end -= 8;
    }
    return LastSpaceBytewise(p, from, end);
}

#if defined(__SSE2__)
// Sixteen bytes at a time with SSE2, which every x86-64 processor has.
inline std::size_t LastSpaceSse2(const unsigned char* p, std::size_t from, std::size_t end)
{
    const __m128i spaces = _mm_set1_epi8(' ');
    while (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + end - 16));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, spaces)));
        if (found != 0)
            return end - 16 + static_cast<std::size_t>(31 - __builtin_clz(found));
        end -= 16;
    }
    return LastSpacePortable(p, from, end);
}
#endif

inline std::size_t LastSpace(const unsigned char* p, std::size_t from, std::size_t end)
{
#if defined(__SSE2__)
    return LastSpaceSse2(p, from, end);
#else
    return LastSpacePortable(p, from, end);
#endif
}

}  // namespace gdx::scan
