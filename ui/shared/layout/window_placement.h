// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace gdx::ui {

// Where a window of `size` (frame included) opens next to `owner` (frame included) so that
// it leaves `keepClear` in sight: below the owner, right of it, left of it or above it, the
// first of these that lies wholly on `screen`. Where none does, it goes where it hides least
// of the owner (slid along a side or in a corner of the screen), leaving `keepClear` in sight
// where it can. The result always keeps the window's top left corner on the screen.
QPoint PlaceClearOf(const QRect& owner, const QRect& keepClear, const QSize& size, const QRect& screen);

// `topLeft` moved as little as needed for a window of `size` (frame included) to lie on
// `screen`; where it is larger, its top left corner stays on the screen.
QPoint KeptOnScreen(QPoint topLeft, const QSize& size, const QRect& screen);

// The largest size a window whose frame adds `frame` may take on `screen`: `wanted`, made
// smaller where it would reach past the screen's available area.
QSize SizeOnScreen(const QSize& wanted, const QMargins& frame, const QRect& screen);

}  // namespace gdx::ui
