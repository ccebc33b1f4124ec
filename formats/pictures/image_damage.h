// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

#include <string_view>

namespace gdx::fmt {

// What is wrong with the structure of a PNG, GIF, BMP or PBM/PGM/PPM file, found
// without decoding it: a file cut short, a chunk or block that runs past the end. Empty when
// nothing is, and for other formats (their decoders say it themselves). Qt's readers fill
// what is missing with black or white, and libpng believes a chunk's length before it sees
// the end of the file, so these are checked first.
QString ImageDamage(std::string_view bytes);

}  // namespace gdx::fmt
