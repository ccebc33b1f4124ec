// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/commands/palette_codes.h"

namespace gdx {
namespace {

// Pins the table of character codes behind the palette buttons and the string each button inserts.
// The first test ties button positions to codes, the second looks at the codes as a set, whatever
// their order, and the third checks PaletteInsertion at both ends of the table and one step past
// it.
TEST(SpecialCharCodes, RunsInButtonOrder)
{
    // Both bounds are inclusive: buttons 6 to 25 hold 129 to 148, 28 to 35 hold 152 to 159, and 36
    // to 43 hold 161 to 168.
    const struct {
        std::size_t from, to;
        int firstCode;
    } runs[] = {
        {6, 25, 129},
        {28, 35, 152},
        {36, 43, 161},
    };
    for (const auto& run : runs)
        for (std::size_t i = run.from; i <= run.to; ++i)
            EXPECT_EQ(SpecialCharCodes[i], run.firstCode + int(i - run.from)) << "button " << i;

    // clang-format off
    const struct { std::size_t index; int code; } singles[] = {
        {0, 208}, {5, 191}, {26, 150}, {27, 151}, {44, 215}, {47, 172}, {48, 247},
        {49, 174}, {53, 178}, {54, 173}, {57, 222}, {62, 179}, {63, 248},
    };
    // clang-format on
    for (const auto& s : singles)
        EXPECT_EQ(SpecialCharCodes[s.index], s.code) << "button " << s.index;
}

TEST(SpecialCharCodes, NoCodeTwiceAndTheGapsLeftOut)
{
    // A set drops duplicates, so it is as large as the table only if no code occurs twice.
    const std::set<int> codes(SpecialCharCodes.begin(), SpecialCharCodes.end());
    EXPECT_EQ(codes.size(), SpecialCharCodes.size());
    for (const int left : {149, 160, 171, 186})
        EXPECT_EQ(codes.count(left), 0u) << left;
    for (const int code : codes)
        EXPECT_TRUE((code >= 129 && code <= 191) || code == 208 || code == 215 || code == 222 ||
            code == 247 || code == 248)
            << code;
}

TEST(PaletteInsertion, IsTheButtonsOneCharacter)
{
    // 0xD0 is 208 and 0xF8 is 248, the codes the first test expects at buttons 0 and 63.
    EXPECT_EQ(PaletteInsertion(0), std::string(1, '\xD0'));
    EXPECT_EQ(PaletteInsertion(63), std::string(1, '\xF8'));
    std::string text = "x";
    text += PaletteInsertion(0);
    EXPECT_EQ(text, "x\xD0");
    EXPECT_THROW(PaletteInsertion(64), std::out_of_range);
}

}  // namespace
}  // namespace gdx
