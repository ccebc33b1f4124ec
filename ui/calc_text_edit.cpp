// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/calc_text_edit.h"

#include "formats/charset.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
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
        if (!extraSelections().isEmpty())
            setExtraSelections({});
    });
}

// toRawText keeps the paragraph separators and every character as stored; toPlainText
// would turn no-break spaces into plain ones.
std::string CalcTextEdit::Codes() const
{
    return fmt::UnicodeToCodes(document()->toRawText()).codes;
}

void CalcTextEdit::SetCodes(std::string_view codes)
{
    setPlainText(fmt::CodesToDisplay(codes));
    document()->setModified(false);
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

void CalcTextEdit::ReplaceSelection(std::string_view codes)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(fmt::CodesToDisplay(codes));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString CalcTextEdit::MapIncoming(const QString& text)
{
    const fmt::Incoming incoming = fmt::UnicodeToCodes(text);
    replacedCount_ += incoming.unmapped.count;
    if (!incoming.unmapped.empty())
        emit CharactersReplaced(incoming.unmapped.chars, qsizetype(incoming.unmapped.count));
    return fmt::CodesToDisplay(incoming.codes);
}

void CalcTextEdit::InsertIncoming(const QString& text)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const std::size_t replacedBefore = replacedCount_;
    const QString shown = MapIncoming(text);
    cursor.insertText(shown);
    setTextCursor(cursor);
    ensureCursorVisible();
    // Marked once the whole edit has been told: a drop or a paste is one edit block whose
    // change signals come at its end.
    if (replacedCount_ != replacedBefore)
        QMetaObject::invokeMethod(
            this, [this, start, shown, replaced = ReplacedQuestionMarks(text)] {
                MarkReplaced(start, shown, replaced);
            }, Qt::QueuedConnection);
}

// Which of the "?" that `text` maps to stand for characters the set lacks: a "?" typed as
// such stays a "?", so the pieces between the typed ones tell them apart.
std::vector<bool> CalcTextEdit::ReplacedQuestionMarks(const QString& text)
{
    std::vector<bool> replaced;
    const QStringList pieces = text.split(QLatin1Char('?'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const std::string codes = fmt::UnicodeToCodes(pieces[i]).codes;
        replaced.insert(replaced.end(), std::size_t(std::count(codes.begin(), codes.end(), '?')), true);
        if (i + 1 < pieces.size())
            replaced.push_back(false);
    }
    return replaced;
}

// Marks the replaced "?" of text just shown from `start` on, until the text next changes.
void CalcTextEdit::MarkReplaced(int start, const QString& shown, const std::vector<bool>& replaced)
{
    QList<ExtraSelection> marks;
    std::size_t mark = 0;
    for (qsizetype i = 0; i < shown.size() && mark < replaced.size(); ++i) {
        if (shown[i] != u'?')
            continue;
        // Should the text have changed in between, only what is still a "?" is marked.
        if (replaced[mark++] && document()->characterAt(start + int(i)) == u'?') {
            ExtraSelection selection;
            selection.cursor = QTextCursor(document());
            selection.cursor.setPosition(start + int(i));
            selection.cursor.setPosition(start + int(i) + 1, QTextCursor::KeepAnchor);
            selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            selection.format.setUnderlineColor(Qt::red);
            selection.format.setToolTip(tr("Not in the calculator's set: became \"?\""));
            marks << selection;
        }
    }
    setExtraSelections(marks);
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
    mapped.setCommitString(MapIncoming(event->commitString()), event->replacementStart(),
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

// A file manager offers a dragged file's address as text too; the file is what is meant.
void CalcTextEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* source = event->mimeData();
    if (isReadOnly() || source->hasFormat(CodesMimeType) || DroppedFile(source).isEmpty()) {
        QTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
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
