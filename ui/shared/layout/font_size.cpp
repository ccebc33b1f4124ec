// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/layout/font_size.h"

#include <algorithm>
#include <cmath>

namespace gdx::ui {

// Holds sizes as whole ten-thousandths of a point (9.75 is 97500), steps them by whole points, and
// builds the caption from integer digits so that no binary rounding shows in it.
FontSize FontSize::FromPoints(double points)
{
    return FontSize(std::llround(points * Scale));
}

FontSize FontSize::Plus(int wholePoints) const
{
    const std::int64_t wanted = units_ + std::int64_t(wholePoints) * Scale;
    // Going down stops at the smallest size; a size already below it is not raised by "-".
    if (wholePoints < 0)
        return FontSize(std::max(wanted, std::min(units_, Smallest)));
    return FontSize(wanted);
}

QString FontSizeCaption(FontSize size)
{
    const std::int64_t units = size.Units();
    const std::int64_t magnitude = units < 0 ? -units : units;
    QString number = QString::number(magnitude / FontSize::Scale);
    // Padding keeps zeros that follow the point: 100500 leaves 500, which becomes "0500", then
    // "05", giving 10.05. A whole size is trimmed to nothing.
    QString fraction = QString::number(magnitude % FontSize::Scale).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        number += u'.' + fraction;
    return QStringLiteral("Font Size (") + (units < 0 ? u'-' : u' ') + number + u')';
}

}  // namespace gdx::ui
