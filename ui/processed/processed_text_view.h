// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPlainTextEdit>

namespace gdx::ui {

// The processed text as the window shows it, read-only. Copying or dragging a selection
// gives the calculator's text itself, lines ending in CR LF, as File > Copy Text to Clipboard
// does for the whole text, never the on-screen stand-ins for control codes.
class ProcessedTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ProcessedTextView(QWidget* parent = nullptr);

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace gdx::ui
