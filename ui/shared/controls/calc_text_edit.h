// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"

#include <QList>
#include <QTextCharFormat>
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
    // at the offsets `replacedAt` of the codes stand for characters the set lacks (`what`,
    // one for each, when known) and stay marked, through every edit around them and undo and
    // redo, until the author deletes or replaces them.
    void SetCodes(std::string_view codes, const std::vector<std::size_t>& replacedAt = {},
        const std::vector<char32_t>& what = {});

    // The whole text and the caret offset in it (the start of the selection, with CR LF
    // counting two), worked out in one pass.
    struct CodesAtCaret {
        std::string codes;
        std::size_t selStart = 0;
    };
    CodesAtCaret CodesAndSelStart() const;

    // Replaces the selection (nothing when none) with the codes, caret behind them, as one
    // undo step; the "?" at the offsets `replacedAt` of the codes are marked as SetCodes
    // marks them.
    void ReplaceSelection(std::string_view codes, const std::vector<std::size_t>& replacedAt = {},
        const std::vector<char32_t>& what = {});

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
    std::vector<int> ReplacedMarks() const;
    // The character the marked "?" at `position` stands for: 0 when it is not marked,
    // U+FFFD when it is marked but what it stood for was not told.
    char32_t MarkedCharacter(int position) const;
    // Selects the next marked "?" after the selection (before it, `backward`) and returns
    // its position; -1 when there is none that way, the selection then left as it was.
    int GoToMark(bool backward);

    // The format of text that is not marked; everything inserted here takes it, so that text
    // typed beside a mark never inherits the mark.
    static QTextCharFormat PlainFormat() { return {}; }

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
    bool viewportEvent(QEvent* event) override;

private:
    fmt::Incoming MapIncoming(const QString& text);
    // Inserts the display form of `codes` at the cursor (replacing its selection), the "?" at
    // `replacedAt` marked with the character each stands for.
    void InsertMarked(QTextCursor& cursor, std::string_view codes, const std::vector<std::size_t>& replacedAt,
        const std::vector<char32_t>& what);
    bool IsMarked(int position) const { return MarkedCharacter(position) != 0; }

    QList<QAction*> contextActions_;
};

}  // namespace gdx::ui
