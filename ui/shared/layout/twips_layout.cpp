// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/layout/twips_layout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace gdx::ui {

namespace {

constexpr double kDesignPoints = 8;
// Desktops ship 9 to 11 points; from 12 on, the user asked for large type.
constexpr double kLargeDesktopPoints = 12;
constexpr double kOrdinaryDesktopPoints = 10;
constexpr double kTwipsPerPixel = 15;
constexpr double kMostGrowth = 4;

// How much wider or taller the box would have to be (1 when the text fits): the text's
// extent plus the box's fixed margins, against the box's size.
double Growth(int needed, int available, int box)
{
    if (needed <= available)
        return 1.0;
    const int margins = box - available;
    return box > 0 ? double(needed + margins) / box : 1.0;
}

// The height a box needs so that the ink of one line, centred vertically by the line's
// ascent and descent as buttons and labels set it, is not cut at the top or the bottom.
int InkHeight(const QFontMetrics& metrics, const QString& text)
{
    const QRect ink = metrics.tightBoundingRect(text);
    const int line = metrics.height();
    const int ascent = metrics.ascent();
    return std::max({ink.height(), line - 2 * (ascent + ink.top()), 2 * (ascent + ink.bottom() + 1) - line});
}

QString CaptionOf(const QWidget& control)
{
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control))
        return frame->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    return {};
}

QRect ButtonContents(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    if (radio) {
        const QRect whole = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
        return whole.intersected(button.rect());
    }
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

std::pair<double, double> OwnCaptionGrowth(const QWidget& control);

// The growth a control's caption asks for, in width and in height, including what it needs
// to end inside its parent (a control that moved right to make room can reach past the edge).
std::pair<double, double> CaptionGrowth(const QWidget& control)
{
    auto [width, height] = OwnCaptionGrowth(control);
    if (const QWidget* parent = control.parentWidget(); parent && !control.isWindow()) {
        const int right = control.geometry().right() + 1;
        if (right > parent->width() && parent->width() > 0 && !CaptionOf(control).isEmpty())
            width = std::max(width, double(right) / parent->width());
    }
    return {width, height};
}

std::pair<double, double> OwnCaptionGrowth(const QWidget& control)
{
    const QFontMetrics metrics = control.fontMetrics();
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        // The title sits on the frame's top line with a little room on both sides, above
        // the highest control inside.
        const int width = metrics.horizontalAdvance(frame->title()) + 12;
        int firstChildTop = frame->height();
        for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            firstChildTop = std::min(firstChildTop, child->y());
        return {Growth(width, frame->width(), frame->width()),
            Growth(metrics.height(), firstChildTop, firstChildTop)};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (button->text().isEmpty())
            return {1.0, 1.0};
        const QRect contents = ButtonContents(*button);
        const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
        return {Growth(text.width(), contents.width(), button->width()),
            Growth(InkHeight(metrics, button->text()), contents.height(), button->height())};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return {1.0, 1.0};
        const QRect contents = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needed = metrics.boundingRect(contents, Qt::TextWordWrap, label->text());
            return {Growth(needed.width(), contents.width(), label->width()),
                Growth(needed.height(), contents.height(), label->height())};
        }
        // A label that leads to a field shows its '&' as the underline of the next letter.
        const int advance = label->buddy() ? metrics.size(Qt::TextShowMnemonic, label->text()).width()
                                           : metrics.horizontalAdvance(label->text());
        return {Growth(advance, contents.width(), label->width()),
            Growth(InkHeight(metrics, label->text()), contents.height(), label->height())};
    }
    return {1.0, 1.0};
}

}  // namespace

QFont WindowFont()
{
    QFont font = QApplication::font();
    const double desktop = font.pointSizeF() > 0 ? font.pointSizeF() : kDesignPoints;
    font.setPointSizeF(
        desktop >= kLargeDesktopPoints ? kDesignPoints * desktop / kOrdinaryDesktopPoints : kDesignPoints);
    return font;
}

bool CaptionFits(const QWidget& control)
{
    const auto [width, height] = CaptionGrowth(control);
    return width <= 1.0 && height <= 1.0;
}

int TwipsLayout::Px(int twips) const
{
    return int(std::lround(twips * scale_ / kTwipsPerPixel));
}

QRect TwipsLayout::Rect(int left, int top, int width, int height) const
{
    // Edges rounded on their own, so that neighbours that touch in twips touch on screen.
    const int x = Px(left);
    const int y = Px(top);
    return {x, y, Px(left + width) - x, Px(top + height) - y};
}

void TwipsLayout::Place(QWidget* control, int left, int top, int width, int height)
{
    placed_.push_back({control, QRect(left, top, width, height), Placed::Kind::Control});
    Apply(placed_.back());
}

void TwipsLayout::FixSize(QWidget* area, int width, int height)
{
    placed_.push_back({area, QRect(0, 0, width, height), Placed::Kind::Fixed});
    Apply(placed_.back());
}

void TwipsLayout::SmallestSize(QWidget* area, int width, int height)
{
    placed_.push_back({area, QRect(0, 0, width, height), Placed::Kind::Smallest});
    Apply(placed_.back());
}

void TwipsLayout::Apply(const Placed& placed) const
{
    if (!placed.control)
        return;
    const QRect& t = placed.twips;
    if (placed.kind == Placed::Kind::Fixed) {
        placed.control->setFixedSize(Px(t.width()), Px(t.height()));
    } else if (placed.kind == Placed::Kind::Smallest) {
        placed.control->setMinimumSize(Px(t.width()), Px(t.height()));
        placed.control->resize(Px(t.width()), Px(t.height()));
    } else {
        placed.control->setGeometry(Rect(t.x(), t.y(), t.width(), t.height()));
    }
}

void TwipsLayout::Adopt(QWidget* control, const char* name) const
{
    control->setObjectName(QString::fromLatin1(name));
    control->setFont(font_);
}

QLabel* TwipsLayout::Label(
    QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    return label;
}

QPushButton* TwipsLayout::Button(
    QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* button = Make<QPushButton>(parent, name, left, top, width, height);
    button->setText(caption);
    button->setAutoDefault(false);
    return button;
}

QRadioButton* TwipsLayout::Option(
    QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* option = Make<QRadioButton>(parent, name, left, top, width, height);
    option->setText(caption);
    return option;
}

QGroupBox* TwipsLayout::Frame(
    QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height)
{
    auto* frame = Make<QGroupBox>(parent, name, left, top, width, height);
    frame->setTitle(title);
    return frame;
}

double TwipsLayout::NeededGrowth() const
{
    double growth = 1.0;
    for (const Placed& placed : placed_) {
        if (!placed.control || placed.kind != Placed::Kind::Control)
            continue;
        placed.control->ensurePolished();
        const auto [width, height] = CaptionGrowth(*placed.control);
        growth = std::max({growth, width, height});
    }
    return growth;
}

double TwipsLayout::Fit(const std::function<void()>& afterPlacing)
{
    if (afterPlacing)
        afterPlacing();
    // Fixed margins do not grow with the grid, so one step can fall a pixel short; a few
    // rounds settle it.
    for (int round = 0; round < 6; ++round) {
        double growth = NeededGrowth();
        if (growth <= 1.0)
            break;
        // A caption can ask for a lot, but never for a window beyond any screen.
        growth = std::min(growth, kMostGrowth);
        scale_ *= growth * 1.01;
        for (const Placed& placed : placed_)
            Apply(placed);
        if (afterPlacing)
            afterPlacing();
    }
    return scale_;
}

}  // namespace gdx::ui
