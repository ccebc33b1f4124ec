// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>

namespace gdx {

// Asks the system to back the whole 2 MB stretches of [data, data + size) with huge pages.
// Touching fresh memory for the first time one 4 KB page at a time costs more than most
// of what is done with it afterwards; huge pages take that cost away. Only advice: the
// memory works the same when it is not taken.
void AdviseHugePages(void* data, std::size_t size) noexcept;

}  // namespace gdx
