// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/find_replace_window.h"

#include "core/commands/palette_codes.h"
#include "formats/charset/charset.h"
#include "ui/shared/layout/calc_font.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/shared/controls/grid_keys.h"
#include "ui/shared/layout/twips_layout.h"
#include "ui/shared/controls/unicode_names.h"
#include "ui/shared/layout/window_placement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace gdx::ui {

namespace {

constexpr int kPaletteColumns = 8;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Characters of a search text that the calculator lacks: such a text cannot be in the editor.
QString Missing(const QString& text)
{
    return fmt::UnicodeToCodes(text).unmapped.chars;
}

}  // namespace

FindReplaceWindow::FindReplaceWindow(CalcTextEdit* editor, QWidget* parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("FindReplaceWindow"));
    setWindowTitle(tr("Find and Replace"));
    // A tool beside the main window: no help button, no taskbar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(WindowFont());
    CreateControls();
    UpdateButtons();
}

void FindReplaceWindow::CreateControls()
{
    findField = new QLineEdit(this);
    findField->setObjectName(QStringLiteral("findField"));
    findField->setAccessibleName(tr("Text to find"));
    replaceField = new QLineEdit(this);
    replaceField->setObjectName(QStringLiteral("replaceField"));
    replaceField->setAccessibleName(tr("Replacement text"));
    findLabel_ = new QLabel(tr("Fi&nd what:"), this);
    findLabel_->setObjectName(QStringLiteral("findLabel"));
    findLabel_->setBuddy(findField);
    replaceLabel_ = new QLabel(tr("Replace wi&th:"), this);
    replaceLabel_->setObjectName(QStringLiteral("replaceLabel"));
    replaceLabel_->setBuddy(replaceField);
    matchCase = new QCheckBox(tr("Match &case"), this);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    wholeWords = new QCheckBox(tr("&Whole words"), this);
    wholeWords->setObjectName(QStringLiteral("wholeWords"));

    specialCharacters = new QToolButton(this);
    specialCharacters->setObjectName(QStringLiteral("specialCharacters"));
    specialCharacters->setText(tr("&Special Characters"));
    specialCharacters->setToolTip(tr("Types a calculator character into the field last used"));
    // The characters open below the fields, in the window itself rather than in a pop-up menu:
    // there screen readers find them, and Tab, the arrows and Return reach them.
    specialCharacters->setCheckable(true);
    palette_ = CreatePalette();
    palette_->setAccessibleName(tr("Special Characters"));
    palette_->hide();

    findNextButton = MakeButton(this, "findNextButton", tr("&Find Next"));
    findNextButton->setDefault(true);
    findPreviousButton = MakeButton(this, "findPreviousButton", tr("Find &Previous"));
    findPreviousButton->setToolTip(tr("Shift+Enter"));
    replaceButton = MakeButton(this, "replaceButton", tr("&Replace"));
    replaceAllButton = MakeButton(this, "replaceAllButton", tr("Replace &All"));
    replaceAllButton->setToolTip(tr("Replaces every match at once; one Undo brings the text back"));
    closeButton = MakeButton(this, "closeButton", tr("C&lose"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setAccessibleName(tr("Search result"));
    status->setWordWrap(true);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel_, 0, 0);
    fields->addWidget(findField, 0, 1);
    fields->addWidget(replaceLabel_, 1, 0);
    fields->addWidget(replaceField, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(matchCase);
    options->addWidget(wholeWords);
    options->addStretch();
    options->addWidget(specialCharacters);
    fields->addLayout(options, 2, 0, 1, 2);
    fields->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 32);
    fields->setRowStretch(3, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button :
        {findNextButton, findPreviousButton, replaceButton, replaceAllButton, closeButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(palette_);
    whole->addWidget(status);
    whole->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(findField, replaceField);
    setTabOrder(replaceField, matchCase);
    setTabOrder(matchCase, wholeWords);
    setTabOrder(wholeWords, specialCharacters);
    QWidget* previous = specialCharacters;
    for (QWidget* character : palette_->findChildren<QToolButton*>(QStringLiteral("specialCharacter")))
        setTabOrder(std::exchange(previous, character), character);
    setTabOrder(previous, findNextButton);
    connect(specialCharacters, &QToolButton::toggled, this, &FindReplaceWindow::ShowPalette);

    lastField_ = findField;
    for (QLineEdit* field : {findField, replaceField})
        field->installEventFilter(this);
    connect(findField, &QLineEdit::textChanged, this, &FindReplaceWindow::UpdateButtons);
    connect(findNextButton, &QPushButton::clicked, this, &FindReplaceWindow::FindNext);
    connect(findPreviousButton, &QPushButton::clicked, this, &FindReplaceWindow::FindPrevious);
    connect(replaceButton, &QPushButton::clicked, this, &FindReplaceWindow::Replace);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindReplaceWindow::ReplaceAll);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// The main window's palette in small: the same characters in the calculator font, named for
// screen readers, typed into the field that last had the focus.
QWidget* FindReplaceWindow::CreatePalette()
{
    auto* palette = new QWidget(this);
    palette->setObjectName(QStringLiteral("specialCharacterGrid"));
    auto* grid = new QGridLayout(palette);
    grid->setSpacing(1);
    const QFont font = CalcFont(9.75);
    for (std::size_t i = 0; i < SpecialCharCodes.size(); ++i) {
        auto* button = new QToolButton(palette);
        button->setObjectName(QStringLiteral("specialCharacter"));
        button->setText(fmt::CodesToDisplay(PaletteInsertion(i)));
        button->setFont(font);
        button->setAutoRaise(true);
        const QString name = CharacterName(fmt::CodeToUnicode(SpecialCharCodes[i]));
        button->setAccessibleName(name);
        button->setToolTip(name);
        connect(button, &QToolButton::clicked, this, [this, i] { InsertSpecial(i); });
        grid->addWidget(button, int(i) / kPaletteColumns, int(i) % kPaletteColumns);
    }
    new GridKeys(
        grid,
        [this] {
            specialCharacters->setChecked(false);
            specialCharacters->setFocus();
        },
        palette);
    return palette;
}

// Open, the first character takes the focus so that the arrows go on from there; closed, the
// focus goes back where a character would go.
void FindReplaceWindow::ShowPalette(bool shown)
{
    palette_->setVisible(shown);
    if (shown)
        palette_->findChild<QToolButton*>(QStringLiteral("specialCharacter"))->setFocus(Qt::TabFocusReason);
}

void FindReplaceWindow::InsertSpecial(std::size_t index)
{
    specialCharacters->setChecked(false);
    // The replace field may have been hidden since it was last used.
    QLineEdit* field = lastField_->isVisibleTo(this) ? lastField_ : findField;
    field->insert(fmt::CodesToDisplay(PaletteInsertion(index)));
    field->setFocus(Qt::OtherFocusReason);
}

bool FindReplaceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        lastField_ = watched == replaceField ? replaceField : findField;
    return QDialog::eventFilter(watched, event);
}

void FindReplaceWindow::Open(bool replace)
{
    for (QWidget* control :
        std::initializer_list<QWidget*> {replaceLabel_, replaceField, replaceButton, replaceAllButton})
        control->setVisible(replace);
    setWindowTitle(replace ? tr("Find and Replace") : tr("Find"));
    const QTextCursor cursor = editor_->textCursor();
    const QString selected = cursor.selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
        !selected.contains(QChar::LineSeparator))
        findField->setText(selected);
    UpdateButtons();
    if (!placed_) {
        adjustSize();
        PlaceBesideOwner();
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    findField->setFocus(Qt::ShortcutFocusReason);
    findField->selectAll();
}

bool FindReplaceWindow::ReplaceShown() const
{
    return replaceField->isVisibleTo(this);
}

// Beside the main window, so that the match the editor shows stays in sight.
void FindReplaceWindow::PlaceBesideOwner()
{
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!owner || !screen)
        return;
    const QRect editor(editor_->mapToGlobal(QPoint(0, 0)), editor_->size());
    const QSize frame = size() + (frameGeometry().size() - geometry().size());
    move(PlaceClearOf(owner->frameGeometry(), editor, frame, screen->availableGeometry()));
}

void FindReplaceWindow::UpdateButtons()
{
    const bool any = !findField->text().isEmpty();
    for (QPushButton* button : {findNextButton, findPreviousButton, replaceButton, replaceAllButton})
        button->setEnabled(any);
    // What the status said was about the text before this edit.
    const QString missing = Missing(findField->text());
    status->setText(missing.isEmpty()
            ? QString()
            : tr("Not in the calculator's set, so not in the text: %1").arg(missing));
}

void FindReplaceWindow::reject()
{
    QDialog::reject();
    editor_->window()->activateWindow();
    editor_->setFocus(Qt::OtherFocusReason);
}

void FindReplaceWindow::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        FindPrevious();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The search for the find field's text, or none (with the reason shown) when nothing can
// match: an empty field, or characters the calculator does not have.
std::optional<TextSearch> FindReplaceWindow::Search()
{
    const fmt::Incoming pattern = fmt::UnicodeToCodes(findField->text());
    if (pattern.codes.empty()) {
        status->setText(tr("Type what to find"));
        return std::nullopt;
    }
    if (!pattern.unmapped.empty()) {
        status->setText(tr("Not found: %1 is not in the calculator's set").arg(pattern.unmapped.chars));
        return std::nullopt;
    }
    return TextSearch(pattern.codes, {matchCase->isChecked(), wholeWords->isChecked()});
}

// A replacement with characters the calculator lacks would put "?" in the text: refused.
std::optional<std::string> FindReplaceWindow::Replacement()
{
    const fmt::Incoming replacement = fmt::UnicodeToCodes(replaceField->text());
    if (!replacement.unmapped.empty()) {
        status->setText(
            tr("Nothing replaced: %1 is not in the calculator's set").arg(replacement.unmapped.chars));
        return std::nullopt;
    }
    return replacement.codes;
}

bool FindReplaceWindow::FindNext()
{
    return Find(true);
}

bool FindReplaceWindow::FindPrevious()
{
    return Find(false);
}

// Onwards from the selection's end, or back from its start; past the end of the text the
// search goes on from the other end and says so.
bool FindReplaceWindow::Find(bool forward)
{
    const std::optional<TextSearch> search = Search();
    if (!search)
        return false;
    const std::string codes = EditorCodes();
    const QTextCursor cursor = editor_->textCursor();
    const std::optional<TextMatch> match = forward
        ? search->Next(codes, CodeOffset(codes, cursor.selectionEnd()))
        : search->Previous(codes, CodeOffset(codes, cursor.selectionStart()));
    if (!match) {
        status->setText(tr("Not found: \"%1\"").arg(findField->text()));
        return false;
    }
    SelectInEditor(codes, *match);
    if (!match->wrapped)
        status->clear();
    else
        status->setText(forward ? tr("Passed the end of the text; found from the start")
                                : tr("Passed the start of the text; found from the end"));
    return true;
}

// The editor's codes, its display first made to agree with them: a lone CR and a lone LF
// that have come to stand side by side (the character between them deleted) are shown apart
// but read as a line break, and places worked out on the codes would miss by one after them.
// Showing them as the line break they are changes no code of the text.
std::string FindReplaceWindow::EditorCodes()
{
    std::string codes = editor_->Codes();
    QTextDocument* document = editor_->document();
    if (DisplayPosition(codes, codes.size()) != document->characterCount() - 1) {
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        cursor.insertText(fmt::CodesToDisplay(codes));
    }
    return codes;
}

void FindReplaceWindow::SelectInEditor(const std::string& codes, const TextMatch& match)
{
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(DisplayPosition(codes, match.start));
    cursor.setPosition(DisplayPosition(codes, match.End()), QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    editor_->ensureCursorVisible();
}

void FindReplaceWindow::Replace()
{
    const std::optional<TextSearch> search = Search();
    const std::optional<std::string> replacement = Replacement();
    if (!search || !replacement)
        return;
    const std::string codes = EditorCodes();
    const QTextCursor cursor = editor_->textCursor();
    const std::size_t start = CodeOffset(codes, cursor.selectionStart());
    const std::size_t end = CodeOffset(codes, cursor.selectionEnd());
    if (search->IsMatchAt(codes, start, end - start))
        editor_->ReplaceSelection(*replacement);
    Find(true);
}

// Every match replaced inside one edit block: one undo step. The edits go from the last match
// to the first, so that each leaves the places of those still to come as they were; the
// editor takes such small edits far faster than one edit of the whole stretch.
std::size_t FindReplaceWindow::ReplaceAll()
{
    const std::optional<TextSearch> search = Search();
    const std::optional<std::string> replacement = Replacement();
    if (!search || !replacement)
        return 0;
    const std::string codes = EditorCodes();
    const std::vector<TextMatch> matches = search->AllMatches(codes);
    std::vector<std::size_t> edges;
    edges.reserve(2 * matches.size());
    for (const TextMatch& match : matches)
        edges.insert(edges.end(), {match.start, match.End()});
    const std::vector<int> places = DisplayPositions(codes, edges);
    if (!matches.empty()) {
        const QString shown = fmt::CodesToDisplay(*replacement);
        QTextCursor cursor(editor_->document());
        cursor.beginEditBlock();
        for (std::size_t i = matches.size(); i-- > 0;) {
            cursor.setPosition(places[2 * i]);
            cursor.setPosition(places[2 * i + 1], QTextCursor::KeepAnchor);
            // Explicitly plain: the replacement must not take the mark of a "?" it replaces.
            cursor.insertText(shown, CalcTextEdit::PlainFormat());
        }
        cursor.endEditBlock();
        editor_->setTextCursor(cursor);
        editor_->ensureCursorVisible();
    }
    status->setText(matches.size() == 1 ? tr("1 replacement") : tr("%1 replacements").arg(matches.size()));
    return matches.size();
}

}  // namespace gdx::ui
