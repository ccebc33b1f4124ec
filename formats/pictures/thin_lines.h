// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/pic_var.h"

#include <QImage>
#include <QSize>

namespace gdx::fmt {

// `image` reduced to `size` (no larger than the image either way) so that thin dark lines
// stay: a pixel is dark when the area it covers is dark enough, the share needed falling
// with the reduction so that a line one source pixel wide still makes a line. Null when the
// size does not fit the image.
MonoPicture ThinLinesPicture(const QImage& image, QSize size);

}  // namespace gdx::fmt
