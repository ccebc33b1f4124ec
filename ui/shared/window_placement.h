// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace gdx::ui {

// Where a window of `size` (frame included) opens next to `owner` (frame included) so that
// it leaves `keepClear` in sight: below the owner, right of it, left of it or above it, the
// first of these that lies wholly on `screen`. Where none does, it covers the upper part of
// the owner, its bottom edge above `keepClear`; where even that does not fit, it is centred on
// the owner. The result always keeps the window's top left corner on the screen.
QPoint PlaceClearOf(const QRect& owner, const QRect& keepClear, const QSize& size,
                    const QRect& screen);

}  // namespace gdx::ui
