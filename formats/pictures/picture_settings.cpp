// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and sizes of pictures, kept apart from the conversion itself: they need no
// image classes, so a program that only parses the settings does not load Qt's GUI library.
#include "formats/pictures/picture_settings.h"

#include <algorithm>
#include <cmath>

namespace gdx::fmt {

bool ParseDither(const QString& text, Dither& out)
{
    for (Dither d : {Dither::Auto, Dither::Threshold, Dither::Diffuse, Dither::ThinLines})
        if (text == DitherName(d)) {
            out = d;
            return true;
        }
    return false;
}

QString DitherName(Dither dither)
{
    switch (dither) {
    case Dither::Threshold:
        return QStringLiteral("threshold");
    case Dither::Diffuse:
        return QStringLiteral("diffuse");
    case Dither::ThinLines:
        return QStringLiteral("thin-lines");
    case Dither::Auto:
        break;
    }
    return QStringLiteral("auto");
}

QSize ScreenSize(CalcModel model)
{
    return model == CalcModel::TI89 ? QSize(160, 100) : QSize(240, 128);
}

QSize FitSize(QSize image, QSize box)
{
    if (image.isEmpty() || box.isEmpty())
        return {};
    if (image.width() <= box.width() && image.height() <= box.height())
        return image;
    const double scale = std::min(double(box.width()) / image.width(), double(box.height()) / image.height());
    const auto side = [scale](int length, int limit) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, limit);
    };
    return {side(image.width(), box.width()), side(image.height(), box.height())};
}

}  // namespace gdx::fmt
