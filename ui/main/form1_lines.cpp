// SPDX-License-Identifier: GPL-3.0-or-later
// Where the caret is, and going to a line: the caret's line and column in the status bar,
// Go to Line, and the lines the processed-text window points at.
#include "ui/main/Form1.h"

#include "ui/shared/controls/calc_text_edit.h"
#include "ui/shared/controls/eliding_status_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace gdx::ui {

void Form1::CreateLineActions()
{
    caretPlace = new QLabel(this);
    caretPlace->setObjectName(QStringLiteral("caretPlace"));
    caretPlace->setFont(statusBar()->font());
    caretPlace->setAccessibleName(tr("Caret position"));
    // The status bar is the eliding one CreateControls gave the window.
    static_cast<ElidingStatusBar*>(statusBar())->AddPermanent(caretPlace);
    connect(Text1, &QTextEdit::cursorPositionChanged, this, &Form1::ShowCaretPlace);
    ShowCaretPlace();

    goToLine = new QAction(tr("&Go to Line..."), this);
    goToLine->setObjectName(QStringLiteral("goToLine"));
    goToLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    addAction(goToLine);
    Text1->SetContextActions({findText, replaceText, goToLine});
    connect(goToLine, &QAction::triggered, this, &Form1::goToLine_Click);
}

// Lines as the book's file has them (each paragraph of the editor ends in CR LF); columns
// count characters from 1.
void Form1::ShowCaretPlace()
{
    const QTextCursor caret = Text1->textCursor();
    caretPlace->setText(
        tr("Line %1, Column %2").arg(caret.blockNumber() + 1).arg(caret.positionInBlock() + 1));
}

void Form1::goToLine_Click()
{
    if (!dialogs_.askLine)
        return;
    const int lines = Text1->document()->blockCount();
    const std::optional<int> line = dialogs_.askLine(this, Text1->textCursor().blockNumber() + 1, lines);
    if (!line)
        return;
    ShowSourceLine(std::size_t(std::clamp(*line, 1, lines)));
    Text1->setFocus(Qt::ShortcutFocusReason);
}

void Form1::ShowSourceLine(std::size_t lineNumber)
{
    const QTextBlock block = Text1->document()->findBlockByNumber(int(lineNumber) - 1);
    if (!block.isValid())
        return;
    QTextCursor line(block);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Text1->setTextCursor(line);
    // The line in the middle of the box, not at whichever edge the caret came from.
    const int top = int(Text1->document()->documentLayout()->blockBoundingRect(block).top());
    Text1->verticalScrollBar()->setValue(top - Text1->viewport()->height() / 2);
}

}  // namespace gdx::ui
