// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/byte_shortcuts.h"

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
