// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/window_placement.h"

#include <algorithm>
#include <array>

namespace gdx::ui {

namespace {

// A few pixels between the windows, so that their frames do not touch.
constexpr int kGap = 8;

QPoint KeptOnScreen(QPoint topLeft, const QSize& size, const QRect& screen)
{
    const int x = std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y = std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

}  // namespace

QPoint PlaceClearOf(const QRect& owner, const QRect& keepClear, const QSize& size,
                    const QRect& screen)
{
    const int centredX = owner.center().x() - size.width() / 2;
    const int centredY = owner.center().y() - size.height() / 2;
    const std::array<QPoint, 4> beside = {{
        {centredX, owner.bottom() + 1 + kGap},
        {owner.right() + 1 + kGap, centredY},
        {owner.left() - kGap - size.width(), centredY},
        {centredX, owner.top() - kGap - size.height()},
    }};
    for (const QPoint& place : beside) {
        // Slid along the owner's side as far as the screen needs, but never over the owner.
        const QPoint kept = KeptOnScreen(place, size, screen);
        const QRect window(kept, size);
        if (screen.contains(window) && !window.intersects(owner))
            return kept;
    }
    const QRect overTop(QPoint(centredX, keepClear.top() - kGap - size.height()), size);
    const QPoint kept = KeptOnScreen(overTop.topLeft(), size, screen);
    if (!QRect(kept, size).intersects(keepClear))
        return kept;
    return KeptOnScreen({centredX, centredY}, size, screen);
}

}  // namespace gdx::ui
