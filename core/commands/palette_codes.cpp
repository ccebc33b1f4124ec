// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/commands/palette_codes.h"

#include <stdexcept>

namespace gdx {

std::string PaletteInsertion(std::size_t index)
{
    return std::string(1, static_cast<char>(SpecialCharCodes.at(index)));
}

}  // namespace gdx
