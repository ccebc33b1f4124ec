// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/palette_codes.h"

#include <stdexcept>

namespace gdx {

std::string PaletteInsertion(std::size_t index)
{
    return std::string(1, static_cast<char>(SpecialCharCodes.at(index)));
}

}  // namespace gdx
