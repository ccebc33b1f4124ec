// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/pictures/picture_settings.h"

#include <QImage>
#include <QString>
#include <string>
#include <string_view>

namespace gdx::fmt {

// An image file is read whole up to this size; no picture needs more (a 48-megapixel
// photograph as PNG takes about 100 MiB).
inline constexpr qint64 kMaxImageFileBytes = qint64(256) << 20;

// The whole of an image file, opened so that a FIFO or device cannot keep it waiting, then
// refused, as is a file larger than `limit`.
Failure ReadImageFile(const QString& path, std::string& bytes, qint64 limit = kMaxImageFileBytes);

// Reads a picture: a .89i or .9xi file as it is, any image Qt reads converted.
PictureResult LoadPicture(const QString& path, const PictureSettings& settings);
// An image held in memory (any format Qt reads), converted.
PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings);
// The same, and in `decoded` the image as it was decoded, when converting it with other
// settings gives what decoding it again would: always but for a large JPEG photograph, which
// is decoded reduced for the box it is made for. Null otherwise.
PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings, QImage& decoded);
// The picture of an image `decoded` gave, as PictureFromImageData makes it with `settings`.
PictureResult PictureFromDecoded(const QImage& decoded, const PictureSettings& settings);

}  // namespace gdx::fmt
