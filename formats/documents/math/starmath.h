// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StarMath, the formula language OpenDocument's formula objects keep beside their MathML
// ("{a+b} over c", "sqrt{b^2-4ac}", "sum from{k=1} to n k^2", "matrix{1 # 2 ## 3 # 4}"), read
// into Office Math's elements, for a formula that has no MathML to read.
#include "formats/documents/math/office_math.h"

#include <QStringView>

namespace gdx::fmt::detail {

// The formula as an oMath element; an empty one when `source` holds nothing to show.
MathNode ReadStarMath(QStringView source);

}  // namespace gdx::fmt::detail
