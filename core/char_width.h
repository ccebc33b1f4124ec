#pragma once
#include <cstdint>

namespace gdx {

// Pixels one calculator character takes on a line of the text screen.
// Taking an 8-bit code means no value outside 0-255 can be asked for.
int CharWidth(std::uint8_t code) noexcept;

}  // namespace gdx
