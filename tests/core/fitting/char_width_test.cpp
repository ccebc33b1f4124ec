// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "core/fitting/char_width.h"

namespace gdx {
namespace {

// Checks the pixel widths of the 256 one-byte character codes: sampled values, properties of the
// whole table, and the sums for lines of text. Measure adds up CharWidth over a string; its cast
// to an unsigned byte keeps codes from 128 up out of the negative range where char is signed.
int Measure(std::string_view text)
{
    int width = 0;
    for (const char c : text)
        width += CharWidth(static_cast<std::uint8_t>(c));
    return width;
}

TEST(CharWidth, SpotChecksAcrossTheTable)
{
    // clang-format off
    const struct { int code; int width; } cases[] = {
        {0, 0}, {10, 0}, {13, 0}, {14, 5}, {15, 6}, {16, 4}, {27, 6}, {32, 2}, {33, 2},
        {35, 6}, {46, 2}, {49, 4}, {64, 6}, {73, 2}, {87, 6}, {91, 3}, {96, 3}, {97, 4},
        {105, 2}, {109, 6}, {124, 2}, {127, 6}, {128, 5}, {149, 4}, {151, 3}, {161, 2},
        {173, 3}, {174, 8}, {175, 4}, {183, 2}, {198, 6}, {204, 2}, {207, 2}, {208, 6},
        {223, 5}, {236, 2}, {240, 6}, {254, 5}, {255, 4},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(CharWidth(static_cast<std::uint8_t>(c.code)), c.width) << "code " << c.code;
}

TEST(CharWidth, ControlCodesAreZeroWideAndNothingElseIs)
{
    // Comparing two truth values tests both directions: codes 0 to 13 must be zero wide, and codes
    // 14 to 255 must not be.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(CharWidth(static_cast<std::uint8_t>(code)) == 0, code <= 13) << "code " << code;
}

TEST(CharWidth, UsesOnlyTheKnownWidthsWith174AloneTheWidest)
{
    std::set<int> widths;
    for (int code = 0; code < 256; ++code)
        widths.insert(CharWidth(static_cast<std::uint8_t>(code)));
    // The sets must be equal, so a new width fails, and so does a listed width that no code uses
    // any more.
    EXPECT_EQ(widths, (std::set<int> {0, 2, 3, 4, 5, 6, 8}));
    // The spot checks give code 174 the width 8; a count of one means no other code shares it.
    EXPECT_EQ(std::count(CharWidths.begin(), CharWidths.end(), 8), 1);
}

TEST(CharWidth, LinesOfLettersFillTheScreens)
{
    // An 'a' is 4 wide, so 40 of them fill 160 pixels and 60 fill 240.
    EXPECT_EQ(Measure(std::string(40, 'a')), 160);
    EXPECT_EQ(Measure(std::string(60, 'a')), 240);
    EXPECT_EQ(Measure("Wim 1."), 6 + 2 + 6 + 2 + 4 + 2);
}

}  // namespace
}  // namespace gdx
