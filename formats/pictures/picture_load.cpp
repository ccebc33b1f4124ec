// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pictures from files and memory: the part of pictures that needs Qt's image readers.
#include "formats/calculator/calc_vars_file.h"
#include "formats/pictures/picture_source.h"

#include <QBuffer>
#include <QImageReader>

namespace gdx::fmt {

namespace {

PictureResult FromReader(QImageReader& reader, const PictureSettings& settings)
{
    reader.setAutoTransform(true);  // photographs stand as the camera saw them
    const QImage image = reader.read();
    if (image.isNull()) {
        PictureResult r;
        r.error = reader.errorString();
        return r;
    }
    return ImageToPicture(image, settings.box, settings.dither);
}

PictureResult LoadCalcPicture(const QString& path)
{
    PictureResult r;
    const CalcVarsRead file = ReadCalcVarsFile(path);
    if (!file.error.isEmpty()) {
        r.error = file.error;
        return r;
    }
    for (const CalcVar& var : file.vars) {
        if (var.type != kPicVarType)
            continue;
        PicParse parsed = ParsePicVarData(var.data);
        r.picture = std::move(parsed.picture);
        r.error = parsed.error;
        return r;
    }
    r.error = QStringLiteral("the file holds no picture variable");
    return r;
}

}  // namespace

PictureResult LoadPicture(const QString& path, const PictureSettings& settings)
{
    if (IsCalcPictureFile(path))
        return LoadCalcPicture(path);
    QImageReader reader(path);
    return FromReader(reader, settings);
}

PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    return FromReader(reader, settings);
}

}  // namespace gdx::fmt
