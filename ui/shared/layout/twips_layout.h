// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace gdx::ui {

// The captions' type: the desktop's family at the 8 points the windows are drawn for. A
// desktop font of 12 points or more is a deliberate choice of large type; the captions then
// grow with it in proportion.
QFont WindowFont();

// A caption's text against the box it is drawn in: whether every glyph shows in full.
bool CaptionFits(const QWidget& control);

// Places a window's controls from a design drawn in twips (1/1440 inch, 15 to the pixel at
// 96 dpi; Qt scales pixels on high-DPI screens). Every control made here gets the window's
// font. Fit() then grows the whole grid evenly, only as far as the font's metrics need, so
// that no caption is cut: a wider or taller font gives a larger window, never clipped text.
class TwipsLayout {
public:
    explicit TwipsLayout(const QFont& font) : font_(font) {}

    const QFont& Font() const { return font_; }
    double Scale() const { return scale_; }
    int Px(int twips) const;
    QRect Rect(int left, int top, int width, int height) const;

    // Places a control (made anywhere) at its design place and keeps it there as the grid grows.
    void Place(QWidget* control, int left, int top, int width, int height);
    // A fixed-size area, such as a window's client area.
    void FixSize(QWidget* area, int width, int height);
    // An area that starts at this size and may grow, never shrink below it.
    void SmallestSize(QWidget* area, int width, int height);

    template <typename W>
    W* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
    {
        auto* control = new W(parent);
        Adopt(control, name);
        Place(control, left, top, width, height);
        return control;
    }
    QLabel* Label(
        QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height);
    QPushButton* Button(
        QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height);
    QRadioButton* Option(
        QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height);
    QGroupBox* Frame(
        QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height);

    // Grows the grid until every caption placed here fits its box; returns the scale.
    // `afterPlacing` runs whenever the controls have been put at their design places, for a
    // window that moves some of them further (statistics that grow into free space).
    double Fit(const std::function<void()>& afterPlacing = {});

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect twips;
        enum class Kind {
            Control,
            Fixed,
            Smallest
        } kind;
    };
    void Adopt(QWidget* control, const char* name) const;
    void Apply(const Placed& placed) const;
    double NeededGrowth() const;

    QFont font_;
    double scale_ = 1.0;
    std::vector<Placed> placed_;
};

}  // namespace gdx::ui
