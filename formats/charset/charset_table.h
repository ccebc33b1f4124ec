// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator character set as lookup tables, built once from libticonv.
#include <array>
#include <cstdint>
#include <string_view>

namespace gdx::fmt::detail {

// The Unicode form of one code: one UTF-16 unit, a surrogate pair, or a letter plus a
// combining mark.
struct CodeForm {
    char16_t units[2] = {0, 0};
    std::uint8_t size = 0;
};

const std::array<CodeForm, 256>& CodeForms();

// What one incoming UTF-16 unit (outside the surrogates) becomes.
inline constexpr std::int16_t kNoCode = -1;   // not in the set: "?"
inline constexpr std::int16_t kDropped = -2;  // invisible formatting: nothing
inline constexpr std::int16_t kStandIn = -3;  // a readable stand-in: StandInCodes

// What each of the 65536 units becomes: a code, kNoCode or kDropped.
const std::int16_t* IncomingTable();

// The codes that stand in for a character the set lacks (marked kStandIn in the table).
std::string_view StandInCodes(char16_t c);

// The display stand-in of a code whose Unicode form cannot be seen, or 0 when it has none.
char16_t StandIn(std::uint8_t code);

}  // namespace gdx::fmt::detail
