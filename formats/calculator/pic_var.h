// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/files/failure.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// A one-bit picture as the calculator stores it: rows top to bottom, each
// BytesPerRow(width) bytes, the most significant bit leftmost, 1 = dark pixel.
struct MonoPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    static int BytesPerRow(int width) { return (width + 7) / 8; }
    bool IsDark(int x, int y) const
    {
        return (bits[static_cast<std::size_t>(y) * BytesPerRow(width) + x / 8] >> (7 - x % 8)) & 1;
    }
    void SetDark(int x, int y)
    {
        bits[static_cast<std::size_t>(y) * BytesPerRow(width) + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    // An all-light picture of the given size.
    static MonoPicture Blank(int width, int height);
    bool operator==(const MonoPicture&) const = default;
};

// The PIC variable's type on the TI-89 and TI-92 Plus.
inline constexpr std::uint8_t kPicVarType = 0x10;

// The largest picture a PIC variable can describe: its 16-bit size field counts everything
// behind it (height, width, the rows and the tag).
inline constexpr std::size_t kMaxPicVarSize = 0xFFFF;

// The PIC variable's bytes as they go into a calculator file: its size (2 bytes), height
// and width (2 bytes each), the rows, the 0xDF tag; all numbers big-endian. Empty when
// the picture is too large for one variable or has no pixels.
std::string PicVarData(const MonoPicture& picture);

// How many bytes the picture takes on the calculator (the variable's data, size field
// included).
std::size_t PicVarSize(int width, int height);

struct PicParse {
    MonoPicture picture;
    Failure error;  // Damaged when the fields disagree
};

// The picture held by a PIC variable's data; every field is checked against the others.
PicParse ParsePicVarData(std::string_view data);

}  // namespace gdx::fmt
