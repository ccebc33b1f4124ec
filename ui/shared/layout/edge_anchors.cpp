// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/layout/edge_anchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace gdx::ui {

namespace {

// One axis: where a span that started at `start` with `length` goes when the area grew by
// `extra` (negative when it shrank below its design size).
std::pair<int, int> Along(int start, int length, int extra, bool first, bool second, bool centre)
{
    // Held at both edges the span stretches, stopping at zero: a length of 100 with an extra of
    // -120 gives 0, not -20.
    if (first && second)
        return {start, std::max(0, length + extra)};
    if (second)
        return {start + extra, length};
    // Comes before the plain case, so centre wins over first alone; an extra of 30 moves the start
    // by 15.
    if (centre)
        return {start + extra / 2, length};
    return {start, length};
}

}  // namespace

// The area's size at this moment becomes the design size, and the area owns this object as its
// parent.
EdgeAnchors::EdgeAnchors(QWidget* area) : QObject(area), area_(area), designSize_(area->size())
{
    area->installEventFilter(this);
}

// Records the control's present geometry, so it must already stand where it belongs at the design
// size.
void EdgeAnchors::Hold(QWidget* control, int edges)
{
    held_.push_back({control, control->geometry(), edges});
}

void EdgeAnchors::Rebase()
{
    // Size and geometries are renewed together; with just one of them new, the next Apply would
    // count the growth so far twice or lose it.
    designSize_ = area_->size();
    for (Held& held : held_)
        if (held.control)
            held.design = held.control->geometry();
}

// Works from the design geometry, not the current one, so rounding does not add up over many
// resizes.
QRect EdgeAnchors::Placed(const QRect& design, int edges, const QSize& designSize, const QSize& size)
{
    const auto [x, width] = Along(design.x(), design.width(), size.width() - designSize.width(),
        edges & kLeft, edges & kRight, edges & kCentreX);
    const auto [y, height] = Along(design.y(), design.height(), size.height() - designSize.height(),
        edges & kTop, edges & kBottom, edges & kCentreY);
    return {x, y, width, height};
}

void EdgeAnchors::Apply()
{
    for (const Held& held : held_)
        if (held.control)
            held.control->setGeometry(Placed(held.design, held.edges, designSize_, area_->size()));
    // Runs after the controls have their new places, so it can build on them.
    if (afterPlacing_)
        afterPlacing_();
}

bool EdgeAnchors::eventFilter(QObject* watched, QEvent* event)
{
    // The area already has its new size when the Resize event arrives, so Apply can read it.
    if (watched == area_ && event->type() == QEvent::Resize)
        Apply();
    return QObject::eventFilter(watched, event);
}

}  // namespace gdx::ui
