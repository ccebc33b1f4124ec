// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/byte_shortcuts.h"

#include <gtest/gtest.h>

#include <string>

using gdx::cli::PrintableOrLineEnds;

// Every byte value, at every place of a 16-byte block and in the tail behind the blocks.
TEST(PrintableOrLineEnds, AcceptsPrintableAsciiCrAndLfOnly)
{
    for (int code = 0; code < 256; ++code) {
        const bool accepted = (code >= 0x20 && code <= 0x7E) || code == '\r' || code == '\n';
        for (const std::size_t length : {1u, 15u, 16u, 17u, 31u, 48u, 53u}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'x');
                text[at] = static_cast<char>(code);
                EXPECT_EQ(PrintableOrLineEnds(text), accepted)
                    << "code " << code << " at " << at << " of " << length;
            }
        }
    }
    EXPECT_TRUE(PrintableOrLineEnds(""));
    EXPECT_TRUE(PrintableOrLineEnds(std::string(100, ' ') + "~\r\n"));
    EXPECT_FALSE(PrintableOrLineEnds(std::string(100, ' ') + "\r\n\t"));
}

// The UTF-8 of codes, looked at sixteen at a time: every code at every place of a block and
// of the tail behind the blocks, alone and beside a line end, against each code's own form.
TEST(AppendUtf8, GivesEveryCodesOwnFormWhereverItStands)
{
    const gdx::cli::Utf8Forms& forms = gdx::cli::CodeUtf8();
    for (int code = 0; code < 256; ++code) {
        for (const std::size_t length : {1u, 15u, 16u, 17u, 33u}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string codes(length, 'e');
                codes[at] = static_cast<char>(code);
                if (at + 2 < length)
                    codes.replace(at + 1, 2, "\r\n");
                std::string expected;
                for (const char c : codes)
                    expected += forms.form[static_cast<unsigned char>(c)];
                std::string out = "kept";
                std::size_t length4 = 4;
                gdx::cli::AppendUtf8(codes, out, length4);
                EXPECT_EQ(out.substr(0, length4), "kept" + expected) << "code " << code << " at " << at;
                const std::size_t run = gdx::cli::PlainUtf8Run(codes, 0);
                EXPECT_EQ(run, forms.plain[code] ? length : at) << "code " << code << " at " << at;
            }
        }
    }
}

// Many codes beyond ASCII in one block and side by side: each block is stored before it is
// looked at, so every form has to land over what the block left behind the run.
TEST(AppendUtf8, GivesEveryFormWhenBlocksHoldMany)
{
    const gdx::cli::Utf8Forms& forms = gdx::cli::CodeUtf8();
    std::string codes;
    for (int round = 1; round < 40; ++round)
        for (int code = 0; code < 256; code += round)
            codes += std::string(static_cast<std::size_t>(round % 5), 'a') + static_cast<char>(code);
    std::string expected;
    for (const char c : codes)
        expected += forms.form[static_cast<unsigned char>(c)];
    std::string out;
    std::size_t length = 0;
    gdx::cli::AppendUtf8(codes, out, length);
    EXPECT_EQ(out.substr(0, length), expected);
    // Into the room the first call left: the same again behind it.
    gdx::cli::AppendUtf8(codes, out, length);
    EXPECT_EQ(out.substr(0, length), expected + expected);
}
