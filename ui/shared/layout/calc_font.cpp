// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/layout/calc_font.h"

#include <QFontDatabase>

namespace gdx::ui {

// Builds the font for calculator text from a list of families, checking at each call whether the
// calculator's own font is installed.
QStringList CalcFontFamilies()
{
    if (QFontDatabase::hasFamily(QString::fromLatin1(CalcFontFamily)))
        return {QString::fromLatin1(CalcFontFamily)};
    // The order counts: Qt tries later families for glyphs the earlier ones lack.
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Math"),
        QStringLiteral("Noto Sans Symbols2")};
}

QFont CalcFont(double pointSize)
{
    QFont font;
    font.setFamilies(CalcFontFamilies());
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

}  // namespace gdx::ui
