// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitting/char_width.h"

namespace gdx {

int CharWidth(std::uint8_t code) noexcept
{
    return CharWidths[code];
}

}  // namespace gdx
