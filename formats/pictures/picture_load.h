// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/pictures/picture_settings.h"

#include <QString>
#include <string_view>

namespace gdx::fmt {

// Reads a picture: a .89i or .9xi file as it is, any image Qt reads converted.
PictureResult LoadPicture(const QString& path, const PictureSettings& settings);
// An image held in memory (any format Qt reads), converted.
PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings);

}  // namespace gdx::fmt
