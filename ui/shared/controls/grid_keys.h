// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

#include <functional>

class QGridLayout;

namespace gdx::ui {

// The keyboard's way through a grid of buttons: the arrow keys move the focus to the
// neighbouring button (wrapping at the edges), Return and Enter press the focused one, Escape
// calls leave. Installed on every button the grid holds when it is made.
class GridKeys : public QObject {
public:
    GridKeys(QGridLayout* grid, std::function<void()> leave, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Move(QWidget* from, int rowStep, int columnStep);

    QGridLayout* grid_;
    std::function<void()> leave_;
};

}  // namespace gdx::ui
