// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/controls/calc_text_edit.h"

#include "formats/charset/charset.h"
#include "ui/shared/controls/unicode_names.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>

namespace gdx::ui {

namespace {

// A marked "?" carries the character it stands for in its format. Formats travel with the
// text through every edit and through the undo stack, so a mark stays on its "?" wherever
// the text around it moves, goes with it when it is deleted and comes back with it on undo.
constexpr int StandsForProperty = QTextFormat::UserProperty + 1;

QTextCharFormat MarkFormat(char32_t standsFor)
{
    QTextCharFormat format;
    format.setProperty(StandsForProperty, uint(standsFor));
    // A red "?" on a red wavy line, drawn by the text layout with the character: only what
    // is shown is drawn, so marking a long book costs no layout of it. The wave alone is a
    // faint line of a pixel or two; the red character makes the mark plain to see.
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(Qt::red);
    format.setForeground(QColor(Qt::red));
    return format;
}

char32_t StandsFor(const QTextCharFormat& format)
{
    return char32_t(format.property(StandsForProperty).toUInt());
}

}  // namespace

CalcTextEdit::CalcTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // The focus order ends at the editor; Tab leaves it like every other control.
    setTabChangesFocus(true);
}

// toRawText keeps the paragraph separators and every character as stored; toPlainText
// would turn no-break spaces into plain ones.
std::string CalcTextEdit::Codes() const
{
    return fmt::UnicodeToCodes(document()->toRawText()).codes;
}

void CalcTextEdit::SetCodes(
    std::string_view codes, const std::vector<std::size_t>& replacedAt, const std::vector<char32_t>& what)
{
    if (replacedAt.empty()) {
        setPlainText(fmt::CodesToDisplay(codes));
    } else {
        setPlainText(QString());
        // Building the marked text is no edit the author could undo.
        document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        InsertMarked(cursor, codes, replacedAt, what);
        document()->setUndoRedoEnabled(true);
        setTextCursor(QTextCursor(document()));
    }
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

void CalcTextEdit::ReplaceSelection(
    std::string_view codes, const std::vector<std::size_t>& replacedAt, const std::vector<char32_t>& what)
{
    QTextCursor cursor = textCursor();
    InsertMarked(cursor, codes, replacedAt, what);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Shaping a text joins lines and adds command lines; it neither adds nor drops a "?". So the
// marks follow their "?": the n-th "?" of the new text is the n-th of the old. Should the
// counts differ, the marks go rather than land on the wrong characters.
void CalcTextEdit::ReplaceAllCodes(std::string_view codes)
{
    const QString old = document()->toPlainText();
    const std::vector<int> marks = ReplacedMarks();
    std::vector<std::size_t> markedOrdinals;
    std::vector<char32_t> what;
    std::size_t oldQuestionMarks = 0;
    auto mark = marks.begin();
    for (qsizetype pos = 0; pos < old.size(); ++pos) {
        if (old[pos] != u'?')
            continue;
        if (mark != marks.end() && *mark == pos) {
            markedOrdinals.push_back(oldQuestionMarks);
            what.push_back(MarkedCharacter(int(pos)));
            ++mark;
        }
        ++oldQuestionMarks;
    }
    std::vector<std::size_t> questionMarks;
    for (std::size_t at = codes.find('?'); at != std::string_view::npos; at = codes.find('?', at + 1))
        questionMarks.push_back(at);
    std::vector<std::size_t> replacedAt;
    if (questionMarks.size() == oldQuestionMarks)
        for (const std::size_t ordinal : markedOrdinals)
            replacedAt.push_back(questionMarks[ordinal]);
    else
        what.clear();

    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    InsertMarked(cursor, codes, replacedAt, what);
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
    const fmt::Incoming incoming = MapIncoming(text);
    ReplaceSelection(incoming.codes, incoming.unmapped.at, incoming.unmapped.what);
}

// One edit block: the insertion with its marks is one undo step, and redo brings the marks
// back with the text. Every piece is inserted with an explicit format; left to itself the
// cursor would give new text the format of the character before it, a mark included.
void CalcTextEdit::InsertMarked(QTextCursor& cursor, std::string_view codes,
    const std::vector<std::size_t>& replacedAt, const std::vector<char32_t>& what)
{
    const QString shown = fmt::CodesToDisplay(codes);
    const std::vector<qsizetype> places = fmt::DisplayPositions(codes, replacedAt);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype from = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const qsizetype at = places[i];
        // Only a "?" is marked, whatever the offsets say.
        if (at < from || at >= shown.size() || shown[at] != u'?')
            continue;
        if (at > from)
            cursor.insertText(shown.mid(from, at - from), PlainFormat());
        cursor.insertText(QStringLiteral("?"),
            MarkFormat(i < what.size() ? what[i] : char32_t(QChar::ReplacementCharacter)));
        from = at + 1;
    }
    if (from < shown.size())
        cursor.insertText(shown.mid(from), PlainFormat());
    cursor.endEditBlock();
}

char32_t CalcTextEdit::MarkedCharacter(int position) const
{
    if (document()->characterAt(position) != u'?')
        return 0;
    const QTextBlock block = document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return StandsFor(fragment.charFormat());
    }
    return 0;
}

// One pass over the fragments of the text; a run of marked "?" standing for the same
// character is one fragment.
std::vector<int> CalcTextEdit::ReplacedMarks() const
{
    std::vector<int> marks;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (StandsFor(fragment.charFormat()) == 0)
                continue;
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] == u'?')
                    marks.push_back(fragment.position() + int(i));
        }
    return marks;
}

// Walks the blocks from the selection outwards and stops at the first marked "?".
int CalcTextEdit::GoToMark(bool backward)
{
    const QTextCursor current = textCursor();
    const int from = backward ? current.selectionStart() : current.selectionEnd();
    int found = -1;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && found < 0;
         block = backward ? block.previous() : block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (StandsFor(fragment.charFormat()) == 0)
                continue;
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const int at = fragment.position() + int(i);
                if (text[i] != u'?')
                    continue;
                if (backward ? at + 1 <= from : at >= from) {
                    // Backward keeps the last one before `from`; forward the first after it.
                    found = at;
                    if (!backward)
                        break;
                }
            }
            if (found >= 0 && !backward)
                break;
        }
    }
    if (found < 0)
        return -1;
    QTextCursor cursor(document());
    cursor.setPosition(found);
    cursor.setPosition(found + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return found;
}

bool CalcTextEdit::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QTextCursor cursor = cursorForPosition(help->pos());
        // The caret position nearest the pointer lies on either side of the character under it.
        const int position = IsMarked(cursor.position()) ? cursor.position() : cursor.position() - 1;
        if (const char32_t standsFor = MarkedCharacter(position)) {
            QToolTip::showText(help->globalPos(),
                tr("Not in the calculator's set: %1 became \"?\"").arg(DescribeCodePoint(standsFor)),
                viewport());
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
    if (event->preeditString().isEmpty() && event->replacementLength() == 0) {
        // A plain commit is typing: inserted and marked as typed text is.
        InsertIncoming(event->commitString());
        event->accept();
        return;
    }
    // The commit must not take the format of a marked "?" before the caret.
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    cursor.setCharFormat(PlainFormat());
    setTextCursor(cursor);
    QInputMethodEvent mapped(event->preeditString(), event->attributes());
    mapped.setCommitString(fmt::CodesToDisplay(MapIncoming(event->commitString()).codes),
        event->replacementStart(), event->replacementLength());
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
    return source->hasFormat(CodesMimeType) || source->hasText() || !DroppedFile(source).isEmpty();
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
    const QString raw =
        document()->toRawText().mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    const std::string codes = fmt::UnicodeToCodes(raw).codes;
    auto* data = new QMimeData;
    data->setText(fmt::CodesToUnicode(codes));
    data->setData(CodesMimeType, QByteArray(codes.data(), qsizetype(codes.size())));
    return data;
}

}  // namespace gdx::ui
