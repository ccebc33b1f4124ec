// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

class QWidget;

namespace gdx::ui {

// Keeps a window's controls against the edges they belong to while its area grows past the
// size the controls were placed for: a control held by two opposite edges takes the extra
// room, one held by one edge moves with it, a centred one stays in the middle.
class EdgeAnchors : public QObject {
public:
    enum Edge {
        kLeft = 1,
        kTop = 2,
        kRight = 4,
        kBottom = 8,
        kCentreX = 16,
        kCentreY = 32
    };

    // `area` is the widget whose children are held; its present size is the one the
    // controls were placed for.
    explicit EdgeAnchors(QWidget* area);

    // Holds `control` at its present place against `edges` (a combination of Edge).
    void Hold(QWidget* control, int edges);
    // Called after every new placement, for controls a window places itself.
    void SetAfterPlacing(std::function<void()> afterPlacing) { afterPlacing_ = std::move(afterPlacing); }
    // Takes the present places of every held control as their design places again, for the
    // area's present size (after the window grew its controls to fit a larger font).
    void Rebase();
    // Places every held control for the area's present size.
    void Apply();

    // Where a control placed at `design` in an area of `designSize` goes in an area of `size`.
    static QRect Placed(const QRect& design, int edges, const QSize& designSize, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QWidget> control;
        QRect design;
        int edges;
    };
    QWidget* area_;
    QSize designSize_;
    std::vector<Held> held_;
    std::function<void()> afterPlacing_;
};

}  // namespace gdx::ui
