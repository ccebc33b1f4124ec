// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/pic_var.h"
#include "formats/files/failure.h"
#include "formats/pictures/picture_settings.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace gdx::fmt {

// True when an image is black and white or nearly so (line art, scanned text), where a
// plain threshold keeps edges clean; false for photographs and grey ramps.
bool LooksLikeLineArt(const QImage& image);

// Qt converts and scales an image of this many pixels or more in parts on its thread pool,
// and waits for ever when no thread can be started. ImageToPicture reduces such images
// itself, on the calling thread; smaller ones Qt converts on the calling thread too.
inline constexpr qint64 kLargeImagePixels = qint64(2) << 16;

// An image as the calculator shows it: transparent pixels white, scaled smoothly into
// `box`, then one bit per pixel.
PictureResult ImageToPicture(const QImage& image, QSize box, Dither dither);

// A picture as an image of black and white pixels, each calculator pixel drawn as a
// `scale` x `scale` block.
QImage PictureToImage(const MonoPicture& picture, int scale = 1);

}  // namespace gdx::fmt
