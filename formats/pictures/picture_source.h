// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"
#include "formats/pictures/picture_convert.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// A picture the text names: the line "_PIC " and the name. The name is kept as the
// calculator keeps it, in lower case.
struct PictureRef {
    QString name;
    std::size_t line = 0;  // the first line that names it, counting from 1
};

struct PictureRefs {
    std::vector<PictureRef> refs;  // each name once, in order of first appearance
    QString error;                 // the first invalid name and its line; empty when all are valid
};

PictureRefs FindPictureRefs(std::string_view codes);

// File endings a picture is looked for with, in this order.
const QStringList& PictureFileSuffixes();

// The file holding picture `name` in `folder`: NAME plus one of the suffixes, the name and
// suffix compared without case. Empty when there is none. FIFOs, devices, sockets and
// folders of such a name, or links to them, are passed over: reading them could wait for ever.
QString FindPictureFile(const QString& folder, const QString& name);

struct PictureLookup {
    QString path;         // as FindPictureFile
    QStringList skipped;  // what was passed over, such as "lamp.png (a FIFO)"
};
PictureLookup LookUpPicture(const QString& folder, const QString& name);

// How pictures are made: for which calculator, into which box, with which dithering.
struct PictureSettings {
    CalcModel model = CalcModel::TI89;
    QSize box = QSize(160, 100);
    Dither dither = Dither::Auto;
};

// An image file is read whole up to this size; no picture needs more (a 48-megapixel
// photograph as PNG takes about 100 MiB).
inline constexpr qint64 kMaxImageFileBytes = qint64(256) << 20;

// The whole of an image file, opened so that a FIFO or device cannot keep it waiting, then
// refused, as is a file larger than `limit`.
Failure ReadImageFile(const QString& path, std::string& bytes, qint64 limit = kMaxImageFileBytes);

// An image held in memory under the picture name its text gives it: a book's own image, read
// with the book and kept with its text until the book is exported.
struct NamedImage {
    QString name;      // the picture's name, as its "_PIC" line gives it
    QString source;    // where it came from, for messages: "EPUB/media/lamp.png"
    QByteArray bytes;  // the image file as it is
};

// Reads a picture: a .89i or .9xi file as it is, any image Qt reads converted.
PictureResult LoadPicture(const QString& path, const PictureSettings& settings);
// An image held in memory (any format Qt reads), converted.
PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings);
// Whether a file name ends as a calculator picture does (.89i, .9xi).
bool IsCalcPictureFile(const QString& path);

}  // namespace gdx::fmt
