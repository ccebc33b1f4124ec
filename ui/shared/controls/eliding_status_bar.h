// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QPointer>
#include <QStatusBar>

namespace gdx::ui {

// A status bar whose message ends in "…" where it would run into the widgets kept at its
// right (the caret's place), instead of being cut in the middle of a letter; the whole
// message is then its tooltip. currentMessage() stays the whole message.
class ElidingStatusBar : public QStatusBar {
public:
    explicit ElidingStatusBar(QWidget* parent = nullptr);

    // addPermanentWidget, remembering the widget so that the message stops in front of it.
    void AddPermanent(QWidget* widget);

    // The message as it is painted: whole, or cut to the room left of the kept widgets.
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateToolTip();
    QRect MessageRect() const;

    QList<QPointer<QWidget>> permanent_;
};

}  // namespace gdx::ui
