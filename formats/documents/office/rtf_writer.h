// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>

namespace gdx::fmt {

// A complete RTF document in the calculator font holding exactly these codes.
std::string WriteRtf(std::string_view codes);

}  // namespace gdx::fmt
