// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace gdx {

// The calculator codes on the 64 palette buttons, in button order.
// clang-format off
inline constexpr std::array<std::uint8_t, 64> SpecialCharCodes = {
    208, 187, 188, 189, 190, 191,
    129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
    150, 151,
    152, 153, 154, 155, 156, 157, 158, 159,
    161, 162, 163, 164, 165, 166, 167, 168,
    215, 169, 170, 172, 247, 174, 175, 176, 177, 178,
    173, 180, 181, 222, 182, 183, 184, 185, 179, 248,
};
// clang-format on

// What a click on palette button `index` (0-63) types: its one character.
std::string PaletteInsertion(std::size_t index);

}  // namespace gdx
