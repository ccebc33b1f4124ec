// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <random>
#include <string>

namespace gdx::test {

using Random = std::mt19937;

inline unsigned Below(Random& random, unsigned bound)
{
    return random() % bound;
}

// A text of up to 420 characters made of the pieces that steer the fitter: words short and
// wider than the screen, single spaces and runs, every kind of line end, zero-width codes,
// the widest code, any byte.
std::string GeneratedText(Random& random);

}  // namespace gdx::test
