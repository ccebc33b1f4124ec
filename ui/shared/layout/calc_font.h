// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QStringList>

namespace gdx::ui {

// The calculator's own font, when the user has installed it.
inline constexpr const char* CalcFontFamily = "Ti92Pluspc";

// The families the editors and the palette draw calculator text with: the calculator font
// when installed, otherwise free fonts from Debian that together hold a glyph for every
// code of the set: DejaVu Sans for nearly all, Noto Sans Math for the two mathematical
// letters it lacks, Noto Sans Symbols2 for the pictures that stand in for control codes.
QStringList CalcFontFamilies();

// The calculator font at the given size, regular weight.
QFont CalcFont(double pointSize);

}  // namespace gdx::ui
