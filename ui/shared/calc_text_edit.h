// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"

#include <QList>
#include <QTextEdit>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace gdx::ui {

// A text editor that holds calculator text only. The document holds the display form of
// the codes (a CR LF pair is a paragraph break, invisible control codes show stand-ins);
// everything that comes in (typing, input methods, paste, drops) passes through the
// incoming mapping first, so the document never holds a character outside the set.
class CalcTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CalcTextEdit(QWidget* parent = nullptr);

    // The whole text as calculator codes, lines ending in CR LF.
    std::string Codes() const;
    // Replaces the whole text; the undo history and the modified mark are cleared. The "?"
    // at the offsets `replacedAt` of the codes stand for characters the set lacks and are
    // marked until the text next changes.
    void SetCodes(std::string_view codes, const std::vector<std::size_t>& replacedAt = {});

    // The whole text and the caret offset in it (the start of the selection, with CR LF
    // counting two), worked out in one pass.
    struct CodesAtCaret {
        std::string codes;
        std::size_t selStart = 0;
    };
    CodesAtCaret CodesAndSelStart() const;

    // Replaces the selection (nothing when none) with the codes, caret behind them; the "?"
    // at the offsets `replacedAt` of the codes are marked as SetCodes marks them.
    void ReplaceSelection(std::string_view codes, const std::vector<std::size_t>& replacedAt = {});

    // Replaces the whole text with the codes as one edit that Undo takes back, the caret at
    // the start; the modified mark is cleared. For a text the program shapes after reading it.
    void ReplaceAllCodes(std::string_view codes);

    // Maps incoming Unicode to the set and replaces the selection with it.
    void InsertIncoming(const QString& text);

    // Actions of the window's own that the context menu offers after the editing ones.
    void SetContextActions(QList<QAction*> actions) { contextActions_ = std::move(actions); }
    // The context menu for a click at `pos` (viewport coordinates); the caller owns it.
    QMenu* ContextMenu(const QPoint& pos);

    // The positions of the "?" marked as standing for characters the set lacks, in order.
    const std::vector<int>& ReplacedMarks() const { return replacedMarks_; }

signals:
    // Characters that had no equivalent in the set and became "?" or took a stand-in.
    void CharactersReplaced(const gdx::fmt::Unmapped& unmapped);
    // A file from the file manager was dropped here: it is to be opened, not typed in.
    void FileDropped(const QString& path);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    fmt::Incoming MapIncoming(const QString& text);
    void MarkReplaced(int start, std::string_view codes, const std::vector<std::size_t>& replacedAt);
    bool IsMarked(int position) const;

    QList<QAction*> contextActions_;
    std::vector<int> replacedMarks_;
};

}  // namespace gdx::ui
