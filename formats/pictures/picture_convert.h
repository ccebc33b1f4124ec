// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"
#include "formats/calculator/pic_var.h"
#include "formats/files/failure.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace gdx::fmt {

// How grey becomes black or white.
enum class Dither {
    Auto,       // Threshold for line art, Diffuse for photographs and grey ramps
    Threshold,  // darker than middle grey is dark
    Diffuse,    // Floyd-Steinberg error diffusion
    ThinLines,  // area coverage with a threshold that falls with the reduction: thin lines stay
};

// "auto", "threshold", "diffuse", "thin-lines"; false for anything else.
bool ParseDither(const QString& text, Dither& out);
QString DitherName(Dither dither);

// The calculator's screen: 160 x 100 pixels on the TI-89, 240 x 128 on the TI-92 Plus.
QSize ScreenSize(CalcModel model);

// The size a width x height image takes in `box`: scaled down (never up) keeping its
// proportions, at least one pixel each way.
QSize FitSize(QSize image, QSize box);

// True when an image is black and white or nearly so (line art, scanned text), where a
// plain threshold keeps edges clean; false for photographs and grey ramps.
bool LooksLikeLineArt(const QImage& image);

// Qt converts and scales an image of this many pixels or more in parts on its thread pool,
// and waits for ever when no thread can be started. ImageToPicture reduces such images
// itself, on the calling thread; smaller ones Qt converts on the calling thread too.
inline constexpr qint64 kLargeImagePixels = qint64(2) << 16;

struct PictureResult {
    MonoPicture picture;
    Failure error;
    QSize imageSize;  // the image's own size as it stands, before it was fitted into the box
};

// An image as the calculator shows it: transparent pixels white, scaled smoothly into
// `box`, then one bit per pixel.
PictureResult ImageToPicture(const QImage& image, QSize box, Dither dither);

// A picture as an image of black and white pixels, each calculator pixel drawn as a
// `scale` x `scale` block.
QImage PictureToImage(const MonoPicture& picture, int scale = 1);

}  // namespace gdx::fmt
