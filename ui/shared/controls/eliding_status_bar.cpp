// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/controls/eliding_status_bar.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOption>

namespace gdx::ui {

namespace {
// QStatusBar's own margins around its message.
constexpr int kLeftMargin = 6;
constexpr int kRightMargin = 12;
constexpr int kGap = 2;
}  // namespace

ElidingStatusBar::ElidingStatusBar(QWidget* parent) : QStatusBar(parent)
{
    // The signal also comes with an empty text when a message is cleared, so the tooltip goes with
    // it.
    connect(this, &QStatusBar::messageChanged, this, &ElidingStatusBar::UpdateToolTip);
}

void ElidingStatusBar::UpdateToolTip()
{
    // The full text is offered only when eliding changed it; an empty tooltip shows nothing.
    setToolTip(ShownMessage() == currentMessage() ? QString() : currentMessage());
}

void ElidingStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    // A new width can cut or uncover the message without the message itself changing.
    UpdateToolTip();
}

void ElidingStatusBar::AddPermanent(QWidget* widget)
{
    addPermanentWidget(widget);
    // MessageRect and paintEvent know permanent widgets only from this list; one added by
    // addPermanentWidget alone would not limit the message.
    permanent_.append(widget);
}

QRect ElidingStatusBar::MessageRect() const
{
    int right = width() - kRightMargin;
    // The leftmost visible widget sets the limit: at width 400 with one at x 300, right is
    // min(388, 298) = 298 and the message gets 292 pixels.
    for (const QPointer<QWidget>& widget : permanent_)
        if (widget && widget->isVisible())
            right = std::min(right, widget->x() - kGap);
    // Widgets reaching past the left margin give a width of 0, never a negative one.
    return QRect(kLeftMargin, 0, std::max(0, right - kLeftMargin), height());
}

QString ElidingStatusBar::ShownMessage() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, MessageRect().width());
}

// As QStatusBar paints itself, with the message elided: the panel, the frames of the widgets
// that show, then the message.
void ElidingStatusBar::paintEvent(QPaintEvent* event)
{
    const bool haveMessage = !currentMessage().isEmpty();
    QPainter painter(this);
    QStyleOption panel;
    panel.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool isPermanent = permanent_.contains(child);
        // While a message shows, only permanent widgets keep their frames, since the message takes
        // the place of the others.
        if (!child->isVisible() || (haveMessage && !isPermanent) || child->inherits("QSizeGrip"))
            continue;
        // The frame lies outside the widget, 2 pixels at the sides and 1 above and below.
        const QRect frame = child->geometry().adjusted(-2, -1, 2, 1);
        if (!event->rect().intersects(frame))
            continue;
        QStyleOption item;
        item.rect = frame;
        item.palette = palette();
        item.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &painter, child);
    }
    if (haveMessage) {
        painter.setPen(palette().windowText().color());
        painter.drawText(
            MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ShownMessage());
    }
}

}  // namespace gdx::ui
