#include "core/special_chars.h"

#include <stdexcept>

namespace gdx {

std::string PaletteInsertion(std::size_t index)
{
    return std::string(1, static_cast<char>(SpecialCharCodes.at(index)));
}

}  // namespace gdx
