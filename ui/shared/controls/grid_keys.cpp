// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/controls/grid_keys.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>

namespace gdx::ui {

// Turns key presses on a grid's buttons into focus moves, clicks or a call of leave_. The
// constructor puts this one filter on the widgets the layout holds at that moment, so the grid
// must be filled first. eventFilter sorts the keys and hands the arrows to Move, which reads the
// layout afresh at each press.
GridKeys::GridKeys(QGridLayout* grid, std::function<void()> leave, QObject* parent)
    : QObject(parent), grid_(grid), leave_(std::move(leave))
{
    for (int i = 0; i < grid_->count(); ++i)
        if (QWidget* button = grid_->itemAt(i)->widget())
            button->installEventFilter(this);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys may carry the keypad modifier, so that one is let through; with Shift, Ctrl or
    // Alt the key goes on to the button.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
        return Move(button, 0, -1);
    case Qt::Key_Right:
        return Move(button, 0, 1);
    case Qt::Key_Up:
        return Move(button, -1, 0);
    case Qt::Key_Down:
        return Move(button, 1, 0);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    case Qt::Key_Escape:
        // Called unchecked, so leave_ must hold a function: an empty std::function throws.
        leave_();
        return true;
    default:
        return false;
    }
}

// Steps over the grid's empty cells (a last row that is not full), round to the other edge.
bool GridKeys::Move(QWidget* from, int rowStep, int columnStep)
{
    const int index = grid_->indexOf(from);
    if (index < 0)
        return false;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid_->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    const int rows = grid_->rowCount();
    const int columns = grid_->columnCount();
    for (int tries = 0; tries < rows * columns; ++tries) {
        // Adding rows keeps the remainder from going negative: up from row 0 of 4 gives (0 - 1 +
        // 4) % 4 = 3.
        row = (row + rowStep + rows) % rows;
        column = (column + columnStep + columns) % columns;
        const QLayoutItem* item = grid_->itemAtPosition(row, column);
        if (item && item->widget() && item->widget()->isEnabled()) {
            item->widget()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Used up even when no button took the focus; otherwise QAbstractButton would act on the arrow
    // itself.
    return true;
}

}  // namespace gdx::ui
