// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How pictures are made, and what making one gives, without Qt's image classes: what only
// finds pictures or parses their settings does not load Qt's GUI library.
#include "formats/calculator/calc_file.h"
#include "formats/calculator/pic_var.h"
#include "formats/files/failure.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <string_view>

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

// How pictures are made: for which calculator, into which box, with which dithering.
struct PictureSettings {
    CalcModel model = CalcModel::TI89;
    QSize box = QSize(160, 100);
    Dither dither = Dither::Auto;

    friend bool operator==(const PictureSettings&, const PictureSettings&) = default;
};

struct PictureResult {
    MonoPicture picture;
    Failure error;
    QSize imageSize;  // the image's own size as it stands, before it was fitted into the box
};

// An image held in memory under the picture name its text gives it: a book's own image, read
// with the book and kept with its text until the book is exported.
struct NamedImage {
    QString name;      // the picture's name, as its "_PIC" line gives it
    QString source;    // where it came from, for messages: "EPUB/media/lamp.png"
    QByteArray bytes;  // the image file as it is
    // What reading the book made of it, so that Export need not decode it again: the picture
    // made with `madeWith` (empty when none was made), and how to make it with other settings
    // from the image the reader kept decoded (empty when it kept none).
    MonoPicture picture {};
    PictureSettings madeWith {};
    std::function<PictureResult(const PictureSettings&)> remake {};
};

// How a picture is read from its file, and from an image held in memory: LoadPicture and
// PictureFromImageData (formats/pictures/picture_load.h), or glimmerdex-fit's module.
using PictureFileReader = PictureResult (*)(const QString& path, const PictureSettings& settings);
using PictureDataReader = PictureResult (*)(std::string_view bytes, const PictureSettings& settings);

}  // namespace gdx::fmt
