// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"
#include "formats/files/failure.h"
#include "formats/pictures/picture_settings.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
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
    Failure error;                 // the first invalid name and its line; none when all are valid
};

PictureRefs FindPictureRefs(std::string_view codes);

// `name` when none of `taken` is it, else its first 8 - n characters and the smallest number
// n digits long that makes a name not taken ("lamp1", "lightho2").
QString FreePictureName(const QString& name, const QSet<QString>& taken);

// The text with every "_PIC old" line that `renamed` holds (as FindPictureRefs reads the
// name: in lower case) naming the new name instead.
std::string RenamePictureLines(std::string_view codes, const QHash<QString, QString>& renamed);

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

// Whether a file name ends as a calculator picture does (.89i, .9xi).
bool IsCalcPictureFile(const QString& path);

}  // namespace gdx::fmt
