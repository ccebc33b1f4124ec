// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/fitting/last_space.h"

namespace gdx::test {
namespace {

using Search = std::size_t (*)(const unsigned char*, std::size_t, std::size_t);

// One search under test and the name that failures show for it. Each takes a half-open range and
// returns an index counted from the start of the buffer, not from the start of the range, or
// scan::NoSpace.
struct Kind {
    const char* name;
    Search search;
};

// Both tests loop over this table, so a search added here gets the fixed cases and the random
// ones. The SSE2 entry exists only where the compiler defines __SSE2__.
const Kind kinds[] = {
    {"portable", scan::LastSpacePortable},
#if defined(__SSE2__)
    {"SSE2", scan::LastSpaceSse2},
#endif
    {"default", scan::LastSpace},
};

// Read as unsigned, 0xA0 is 160 and not a negative number. The pointer is good only while the
// string lives and is not resized.
const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

struct SpaceCase {
    std::string text;
    std::size_t from, end, found;
};

// Spaces inside and outside the range, near block edges, and the bytes a word-wise search
// could mistake for a space: '!' (a space plus one), 0xA0 (a space with the high bit).
TEST(LastSpace, FindsTheLastSpaceInsideTheRangeOnly)
{
    // Forty bytes cover two 16-byte blocks and a rest of eight. The 32-byte cases below put the
    // space at index 15 and then at 16, on either side of a block edge.
    const std::string x40(40, 'x');
    const SpaceCase cases[] = {
        {"", 0, 0, scan::NoSpace},
        {"abc", 0, 3, scan::NoSpace},
        {" ", 0, 1, 0},
        {"a b", 0, 3, 1},
        {"a b", 2, 3, scan::NoSpace},
        {" " + x40, 0, 41, 0},
        {" " + x40, 1, 41, scan::NoSpace},
        {x40 + " ", 0, 41, 40},
        {x40 + " ", 0, 40, scan::NoSpace},
        {"a b!!!!!!!", 0, 10, 1},
        {"a b\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0", 0, 18, 1},
        {x40.substr(0, 15) + " " + x40.substr(0, 16), 0, 32, 15},
        {x40.substr(0, 16) + " " + x40.substr(0, 15), 0, 32, 16},
        {x40.substr(0, 7) + " " + x40.substr(0, 8), 3, 16, 7},
        {"  " + x40, 0, 42, 1},
    };
    for (const Kind& kind : kinds)
        for (const SpaceCase& c : cases)
            EXPECT_EQ(kind.search(Bytes(c.text), c.from, c.end), c.found)
                << kind.name << " in \"" << c.text << "\" [" << c.from << ", " << c.end << ")";
}

TEST(LastSpace, BlockSearchesAgreeWithOneByteAtATime)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 80, 'a');
        const unsigned spaces = random() % 4;
        for (unsigned i = 0; i < spaces && !text.empty(); ++i)
            text[random() % text.size()] = ' ';
        // This runs after the spaces are placed and can overwrite one or create another, so the
        // expected index has to come from the bytewise search and not from the positions drawn
        // above.
        for (char& c : text)
            if (random() % 8 == 0)
                c = char(random() % 256);
        const std::size_t end = text.empty() ? 0 : random() % (text.size() + 1);
        // Drawing from out of 0 to end keeps from <= end, and lets empty ranges occur.
        const std::size_t from = end == 0 ? 0 : random() % (end + 1);
        const std::size_t expected = scan::LastSpaceBytewise(Bytes(text), from, end);
        for (const Kind& kind : kinds)
            ASSERT_EQ(kind.search(Bytes(text), from, end), expected) << kind.name << ", round " << round;
    }
}

}  // namespace
}  // namespace gdx::test
