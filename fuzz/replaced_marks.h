// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"

#include <cstddef>
#include <string_view>

// The places a reader reports for the characters that became "?": one for each such
// character, in ascending order, and each a "?" of the text it gave.
inline bool ReplacedAtQuestionMarks(std::string_view codes, const gdx::fmt::Unmapped& unmapped)
{
    if (unmapped.at.size() != unmapped.count)
        return false;
    for (std::size_t i = 0; i < unmapped.at.size(); ++i) {
        const std::size_t at = unmapped.at[i];
        if (at >= codes.size() || codes[at] != '?' || (i > 0 && at <= unmapped.at[i - 1]))
            return false;
    }
    return true;
}
