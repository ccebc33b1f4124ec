// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>

namespace gdx {

// Pixels each calculator character takes on a line of the text screen, by code.
// Codes 0-13 are zero wide, so CR and LF never widen a line; 174 is the widest.
// clang-format off
inline constexpr std::array<std::uint8_t, 256> CharWidths = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6,  // 0
    4, 4, 4, 4, 4, 5, 5, 4, 4, 4, 4, 6, 5, 5, 5, 5,  // 16
    2, 2, 4, 6, 6, 4, 5, 2, 3, 3, 6, 4, 3, 4, 2, 4,  // 32
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 3, 4, 4, 4, 4,  // 48
    6, 4, 4, 4, 4, 4, 4, 5, 4, 2, 4, 5, 4, 6, 5, 4,  // 64
    4, 5, 4, 4, 4, 4, 4, 6, 4, 4, 4, 3, 4, 3, 4, 4,  // 80
    3, 4, 4, 4, 4, 4, 3, 4, 4, 2, 4, 4, 3, 6, 4, 4,  // 96
    4, 4, 4, 3, 3, 4, 4, 6, 4, 4, 5, 4, 2, 4, 5, 6,  // 112
    5, 4, 4, 5, 6, 4, 4, 5, 4, 4, 6, 6, 6, 5, 5, 5,  // 128
    5, 6, 6, 6, 6, 4, 5, 3, 5, 4, 4, 4, 4, 6, 4, 4,  // 144
    6, 2, 5, 5, 6, 4, 3, 4, 4, 6, 4, 6, 4, 3, 8, 4,  // 160
    5, 4, 4, 4, 6, 5, 5, 2, 4, 3, 4, 6, 5, 4, 6, 4,  // 176
    4, 4, 4, 4, 4, 4, 6, 4, 4, 4, 4, 4, 2, 2, 2, 2,  // 192
    6, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5,  // 208
    4, 4, 4, 4, 4, 4, 6, 4, 4, 4, 4, 4, 2, 2, 2, 2,  // 224
    6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 4,  // 240
};
// clang-format on

// Pixels one calculator character takes on a line of the text screen.
// Taking an 8-bit code means no value outside 0-255 can be asked for.
int CharWidth(std::uint8_t code) noexcept;

}  // namespace gdx
