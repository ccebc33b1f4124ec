// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/layout/window_placement.h"

#include <algorithm>
#include <array>

namespace gdx::ui {

namespace {

// A few pixels between the windows, so that their frames do not touch.
constexpr int kGap = 8;

}  // namespace

QPoint KeptOnScreen(QPoint topLeft, const QSize& size, const QRect& screen)
{
    const int x =
        std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y =
        std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

QPoint PlaceClearOf(const QRect& owner, const QRect& keepClear, const QSize& size, const QRect& screen)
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
    // No room beside: the place that hides least of the owner, among the sides slid onto the
    // screen and the screen's corners; one that leaves `keepClear` in sight wins over any
    // that does not.
    const std::array<QPoint, 8> candidates = {{
        beside[0],
        beside[1],
        beside[2],
        beside[3],
        screen.topLeft(),
        {screen.right() + 1 - size.width(), screen.top()},
        {screen.left(), screen.bottom() + 1 - size.height()},
        {screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height()},
    }};
    QPoint best;
    long long bestCost = -1;
    for (const QPoint& place : candidates) {
        const QPoint kept = KeptOnScreen(place, size, screen);
        const QRect window(kept, size);
        const QRect hidden = window.intersected(owner);
        const long long area = (long long)hidden.width() * hidden.height();
        const long long cost = window.intersects(keepClear) ? area + (1LL << 40) : area;
        if (bestCost < 0 || cost < bestCost) {
            best = kept;
            bestCost = cost;
        }
    }
    return best;
}

QSize SizeOnScreen(const QSize& wanted, const QMargins& frame, const QRect& screen)
{
    return wanted.boundedTo(screen.size().shrunkBy(frame)).expandedTo(QSize(1, 1));
}

}  // namespace gdx::ui
