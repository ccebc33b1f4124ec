// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/pic_var.h"

#include "library_files.h"

#include <gtest/gtest.h>

using gdx::fmt::MonoPicture;
using gdx::fmt::ParsePicVarData;
using gdx::fmt::PicVarData;
using gdx::fmt::PicVarSize;
using namespace std::string_literals;

TEST(PicVarData, FieldsAreBigEndianAndRowsStartLeftAtTheTop)
{
    // 10 x 3: the rows take 2 bytes each; a dark pixel is a 1 bit, the leftmost the highest.
    const MonoPicture p = testlib::PictureFromRows({
        "#........#",
        ".#........",
        "########.#",
    });
    const std::string expected = "\x00\x0B"  // size: what follows it
                                 "\x00\x03"  // height
                                 "\x00\x0A"  // width
                                 "\x80\x40"
                                 "\x40\x00"
                                 "\xFF\x40"
                                 "\xDF"s;
    EXPECT_EQ(PicVarData(p), expected);
    EXPECT_EQ(PicVarSize(10, 3), expected.size());
}

TEST(PicVarData, MatchesTheFieldsWrittenOutByHandForOddSizes)
{
    for (const auto& [w, h] : {std::pair {1, 1}, {8, 1}, {9, 2}, {160, 100}, {240, 128}, {17, 33}}) {
        MonoPicture p = MonoPicture::Blank(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x * 7 + y * 3) % 5 == 0)
                    p.SetDark(x, y);
        const std::string data = PicVarData(p);
        EXPECT_EQ(data, testlib::PicDataByHand(p)) << w << "x" << h;
        const auto parsed = ParsePicVarData(data);
        EXPECT_FALSE(parsed.error.Failed()) << parsed.error.Message().toStdString();
        EXPECT_EQ(parsed.picture, p) << w << "x" << h;
    }
}

TEST(PicVarData, RefusesPicturesAVariableCannotHold)
{
    EXPECT_EQ(PicVarData(MonoPicture {}), "");
    EXPECT_EQ(PicVarData(MonoPicture::Blank(0, 5)), "");
    // 1024 x 512 needs 65,536 bytes of rows alone.
    EXPECT_EQ(PicVarData(MonoPicture::Blank(1024, 512)), "");
    MonoPicture wrongRows = MonoPicture::Blank(8, 2);
    wrongRows.bits.pop_back();
    EXPECT_EQ(PicVarData(wrongRows), "");
    // The largest that fits: its size field reads 65,535.
    EXPECT_EQ(PicVarData(MonoPicture::Blank(8, 0xFFFF - 5)).size(), 0xFFFFu + 2);
}

TEST(ParsePicVarData, RefusesDataThatDisagreesWithItself)
{
    const std::string good = "\x00\x07\x00\x02\x00\x08\xAA\x55\xDF"s;
    ASSERT_FALSE(ParsePicVarData(good).error.Failed());
    const std::string bad[] = {
        ""s,
        "\x00\x07\x00\x02\x00\x08"s,              // too short
        "\x00\x08\x00\x02\x00\x08\xAA\x55\xDF"s,  // size field one too large
        "\x00\x07\x00\x03\x00\x08\xAA\x55\xDF"s,  // three rows announced, two there
        "\x00\x07\x00\x02\x00\x10\xAA\x55\xDF"s,  // 16 wide needs 2 bytes a row
        "\x00\x07\x00\x02\x00\x08\xAA\x55\xE0"s,  // a text's tag
        "\x00\x05\x00\x00\x00\x08\xDF"s,          // no rows
    };
    for (const std::string& data : bad)
        EXPECT_TRUE(ParsePicVarData(data).error.Failed()) << testing::PrintToString(data);
}
