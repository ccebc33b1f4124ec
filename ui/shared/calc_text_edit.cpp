// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/calc_text_edit.h"

#include "formats/charset/charset.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QToolTip>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>

namespace gdx::ui {

CalcTextEdit::CalcTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // The focus order ends at the editor; Tab leaves it like every other control.
    setTabChangesFocus(true);
    // Marks of replaced characters last until the text changes again.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (replacedMarks_.empty())
            return;
        replacedMarks_.clear();
        viewport()->update();
    });
}

// toRawText keeps the paragraph separators and every character as stored; toPlainText
// would turn no-break spaces into plain ones.
std::string CalcTextEdit::Codes() const
{
    return fmt::UnicodeToCodes(document()->toRawText()).codes;
}

void CalcTextEdit::SetCodes(std::string_view codes, const std::vector<std::size_t>& replacedAt)
{
    setPlainText(fmt::CodesToDisplay(codes));
    document()->setModified(false);
    MarkReplaced(0, codes, replacedAt);
}

// The caret always sits on a character boundary (never inside a surrogate pair, a letter
// with its combining mark, or a line break), so the text before it maps on its own.
CalcTextEdit::CodesAtCaret CalcTextEdit::CodesAndSelStart() const
{
    const QString raw = document()->toRawText();
    const qsizetype caret = std::min<qsizetype>(textCursor().selectionStart(), raw.size());
    CodesAtCaret result;
    result.codes = fmt::UnicodeToCodes(QStringView(raw).left(caret)).codes;
    result.selStart = result.codes.size();
    result.codes += fmt::UnicodeToCodes(QStringView(raw).mid(caret)).codes;
    return result;
}

void CalcTextEdit::ReplaceSelection(std::string_view codes, const std::vector<std::size_t>& replacedAt)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.insertText(fmt::CodesToDisplay(codes));
    setTextCursor(cursor);
    ensureCursorVisible();
    MarkReplaced(start, codes, replacedAt);
}

void CalcTextEdit::ReplaceAllCodes(std::string_view codes)
{
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(fmt::CodesToDisplay(codes));
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    document()->setModified(false);
}

fmt::Incoming CalcTextEdit::MapIncoming(const QString& text)
{
    fmt::Incoming incoming = fmt::UnicodeToCodes(text);
    if (!incoming.unmapped.empty() || incoming.unmapped.standInCount > 0)
        emit CharactersReplaced(incoming.unmapped);
    return incoming;
}

void CalcTextEdit::InsertIncoming(const QString& text)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const fmt::Incoming incoming = MapIncoming(text);
    cursor.insertText(fmt::CodesToDisplay(incoming.codes));
    setTextCursor(cursor);
    ensureCursorVisible();
    // Marked once the whole edit has been told: a drop or a paste is one edit block whose
    // change signals come at its end.
    if (!incoming.unmapped.at.empty())
        QMetaObject::invokeMethod(
            this, [this, start, incoming] { MarkReplaced(start, incoming.codes, incoming.unmapped.at); },
            Qt::QueuedConnection);
}

// Marks the "?" at the offsets `replacedAt` of `codes`, shown from position `start` on,
// until the text next changes. The marks are drawn over the text rather than kept as extra
// selections: those have the whole text laid out at once up to the last of them, which
// holds up the opening of a long book for seconds; drawing only the visible ones does not.
void CalcTextEdit::MarkReplaced(int start, std::string_view codes, const std::vector<std::size_t>& replacedAt)
{
    replacedMarks_.clear();
    replacedMarks_.reserve(replacedAt.size());
    for (qsizetype shown : fmt::DisplayPositions(codes, replacedAt)) {
        const int at = start + int(shown);
        // Should the text have changed in between, only what is still a "?" is marked.
        if (document()->characterAt(at) == u'?')
            replacedMarks_.push_back(at);
    }
    viewport()->update();
}

bool CalcTextEdit::IsMarked(int position) const
{
    return std::binary_search(replacedMarks_.begin(), replacedMarks_.end(), position);
}

// A red wavy line under each marked "?" in the part being painted.
void CalcTextEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (replacedMarks_.empty())
        return;
    const QRect area = event->rect();
    const int first = cursorForPosition(QPoint(0, area.top())).position();
    const int last = cursorForPosition(QPoint(viewport()->width(), area.bottom())).position();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 1));
    const int step = std::max(2, fontMetrics().height() / 8);
    for (auto mark = std::lower_bound(replacedMarks_.begin(), replacedMarks_.end(), first);
         mark != replacedMarks_.end() && *mark <= last; ++mark) {
        QTextCursor cursor(document());
        cursor.setPosition(*mark);
        const QRect before = cursorRect(cursor);
        cursor.setPosition(*mark + 1);
        const QRect after = cursorRect(cursor);
        const int right = after.top() == before.top() ? after.left() : before.left() + fontMetrics().horizontalAdvance(u'?');
        QPainterPath wave(QPointF(before.left(), before.bottom()));
        for (int x = before.left() + step, up = 1; x <= right; x += step, up = !up)
            wave.lineTo(x, before.bottom() - (up ? step : 0));
        painter.drawPath(wave);
    }
}

bool CalcTextEdit::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !replacedMarks_.empty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QTextCursor cursor = cursorForPosition(help->pos());
        // The caret position nearest the pointer lies on either side of the character under it.
        const int position = cursor.position();
        if (IsMarked(position) || IsMarked(position - 1)) {
            QToolTip::showText(help->globalPos(), tr("Not in the calculator's set: became \"?\""), viewport());
            return true;
        }
    }
    return QTextEdit::viewportEvent(event);
}

QMenu* CalcTextEdit::ContextMenu(const QPoint& pos)
{
    QMenu* menu = createStandardContextMenu(pos);
    if (!contextActions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(contextActions_);
    }
    return menu;
}

void CalcTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = ContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

static bool IsTypedText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    return QChar::isPrint(text.toUcs4().front());
}

void CalcTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Shift+Enter would give a line separator inside the paragraph; every line end
        // of calculator text is the same CR LF.
        InsertIncoming(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (IsTypedText(event)) {
        InsertIncoming(event->text());
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CalcTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent mapped(event->preeditString(), event->attributes());
    mapped.setCommitString(fmt::CodesToDisplay(MapIncoming(event->commitString()).codes), event->replacementStart(),
                           event->replacementLength());
    QTextEdit::inputMethodEvent(&mapped);
}

// Copies within the editors carry the codes themselves, so that a lone CR or LF survives
// a copy and paste that plain text would turn into a line break.
static const QString CodesMimeType = QStringLiteral("application/x-glimmerdex-codes");

// The first local file among dropped addresses; empty when the drop holds none.
static QString DroppedFile(const QMimeData* source)
{
    for (const QUrl& url : source->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

bool CalcTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(CodesMimeType) || source->hasText() ||
           !DroppedFile(source).isEmpty();
}

// A dragged file is taken as a copy: the file manager must never take a drop here for a move
// and delete the author's file. A drag that offers only a move is refused.
static bool TakeFileAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

static bool IsFileDrag(const QMimeData* source)
{
    return !source->hasFormat(CodesMimeType) && !DroppedFile(source).isEmpty();
}

void CalcTextEdit::dragEnterEvent(QDragEnterEvent* event)
{
    QTextEdit::dragEnterEvent(event);
    if (!isReadOnly() && IsFileDrag(event->mimeData()))
        TakeFileAsCopy(event);
}

void CalcTextEdit::dragMoveEvent(QDragMoveEvent* event)
{
    QTextEdit::dragMoveEvent(event);
    if (!isReadOnly() && IsFileDrag(event->mimeData()))
        TakeFileAsCopy(event);
}

// A file manager offers a dragged file's address as text too; the file is what is meant.
void CalcTextEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* source = event->mimeData();
    if (isReadOnly() || !IsFileDrag(source)) {
        QTextEdit::dropEvent(event);
        return;
    }
    if (TakeFileAsCopy(event))
        emit FileDropped(DroppedFile(source));
}

// Rich text from other programs comes in as its plain text: the editor holds the
// calculator's characters, not formatting.
void CalcTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasFormat(CodesMimeType)) {
        const QByteArray codes = source->data(CodesMimeType);
        ReplaceSelection(std::string_view(codes.constData(), std::size_t(codes.size())));
    } else if (source->hasText()) {
        InsertIncoming(source->text());
    }
}

// Other programs get the characters themselves, not the editor's stand-ins.
QMimeData* CalcTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QString raw = document()->toRawText().mid(
        cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    const std::string codes = fmt::UnicodeToCodes(raw).codes;
    auto* data = new QMimeData;
    data->setText(fmt::CodesToUnicode(codes));
    data->setData(CodesMimeType, QByteArray(codes.data(), qsizetype(codes.size())));
    return data;
}

}  // namespace gdx::ui
