// SPDX-License-Identifier: GPL-3.0-or-later
#include "generated_text.h"

#include <string_view>

namespace gdx::test {

namespace {

// Builds random texts from pieces of different kinds. GeneratedText draws a target length and
// appends pieces until it is reached, with Word supplying the runs of letters, one draw for each.
// All draws advance the caller's generator, so its state decides the text. The alphabet given to
// Word must not be empty, because Below takes a remainder by its size.
std::string Word(Random& random, std::size_t length, std::string_view letters)
{
    std::string word;
    for (std::size_t i = 0; i < length; ++i)
        word += letters[Below(random, unsigned(letters.size()))];
    return word;
}

}  // namespace

std::string GeneratedText(Random& random)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view wide = "mwMW\xAE";
    // Between 0 and 419, so a text can be empty. The loop tests the length only before a piece is
    // added, so the last one can overshoot: 418 characters plus a word of 119 make 537.
    const std::size_t length = Below(random, 420);
    std::string text;
    while (text.size() < length) {
        // Repeated labels set the weights: short words get three draws in twelve, a single space
        // two.
        switch (Below(random, 12)) {
        case 0:
        case 1:
        case 2:
            text += Word(random, 1 + Below(random, 9), letters);
            break;
        case 3:
        case 4:
            text += ' ';
            break;
        case 5:
            text += std::string(2 + Below(random, 5), ' ');
            break;
        case 6:
            text += "\r\n";
            break;
        case 7:
            text += Below(random, 2) ? "\r" : "\n";
            break;
        case 8:
            // Codes 0 to 13 are the zero-wide ones, and CR and LF are among them.
            text += char(Below(random, 14));
            break;
        case 9:
            text += '\xAE';
            break;
        case 10:
            text += Word(random, 30 + Below(random, 90), Below(random, 2) ? letters : wide);
            break;
        default:
            text += char(Below(random, 256));
            break;
        }
    }
    return text;
}

}  // namespace gdx::test
