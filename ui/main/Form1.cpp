// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Form1.h"

#include "core/commands/palette_codes.h"
#include "core/reflow/reflow.h"
#include "formats/charset/charset.h"
#include "ui/shared/files/app_state.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/shared/files/file_io.h"
#include "ui/find/find_replace_window.h"
#include "ui/shared/layout/font_size.h"
#include "ui/shared/controls/unicode_names.h"
#include "ui/about/frmAbout.h"
#include "ui/main/process_run.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QStatusBar>

namespace gdx::ui {

Form1::Form1(QWidget* parent) : QMainWindow(parent), dialogs_(StandardDialogs())
{
    CreateControls();
    ConnectHandlers();
    Form_Load();
    PlaceOnScreen();
}

Form1::~Form1() = default;

std::string Form1::EditorCodes() const
{
    return Text1->Codes();
}

double Form1::EditorFontSize() const
{
    return Text1->font().pointSizeF();
}

bool Form1::WordWrapChecked() const
{
    return wrap->isChecked();
}

void Form1::FocusEditor()
{
    Text1->setFocus(Qt::OtherFocusReason);
}

QRect Form1::ProcessControlsOnScreen() const
{
    const auto onScreen = [](const QWidget* control) {
        return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    };
    return onScreen(Command1).united(onScreen(Frame1));
}

void Form1::ProcessRunningChanged(bool running)
{
    Command1->setEnabled(!running);
}

void Form1::SetDialogs(Form1Dialogs dialogs)
{
    dialogs_ = std::move(dialogs);
}

void Form1::ConnectHandlers()
{
    connect(Option1, &QRadioButton::toggled, this, &Form1::Option1_Toggled);
    connect(Option2, &QRadioButton::toggled, this, &Form1::Option2_Toggled);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    for (int i = 0; i < int(Command5.size()); ++i)
        connect(Command5[std::size_t(i)], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(load, &QAction::triggered, this, &Form1::load_Click);
    connect(save, &QAction::triggered, this, &Form1::save_Click);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    connect(about, &QAction::triggered, this, &Form1::about_Click);
    connect(findText, &QAction::triggered, this, [this] { ShowFindWindow(false); });
    connect(replaceText, &QAction::triggered, this, [this] { ShowFindWindow(true); });
    connect(Text1, &CalcTextEdit::CharactersReplaced, this, &Form1::ReportReplaced);
    // Queued: the question about unsaved changes must not hold up the drop itself.
    connect(Text1, &CalcTextEdit::FileDropped, this, &Form1::OpenDropped, Qt::QueuedConnection);
    // Enter in a field presses the Insert button beside it.
    connect(Text6, &QLineEdit::returnPressed, Command2, &QPushButton::click);
    connect(Text7, &QLineEdit::returnPressed, Command3, &QPushButton::click);
    connect(Text1->document(), &QTextDocument::contentsChange, this, [this] {
        if (!changingFontSize_)
            emit BookChanged();
    });
    connect(Option1, &QRadioButton::toggled, this, &Form1::BookChanged);
    connect(wrap, &QAction::toggled, this, &Form1::BookChanged);
    // PROCESS from the keyboard, wherever the focus is; click() does nothing while PROCESS is
    // disabled during a run.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, Command1, &QPushButton::click);
    }
    for (const bool backward : {false, true}) {
        auto* shortcut =
            new QShortcut(backward ? QKeySequence(Qt::SHIFT | Qt::Key_F8) : QKeySequence(Qt::Key_F8), this);
        connect(shortcut, &QShortcut::activated, this, [this, backward] { GoToMark(backward); });
    }
}

void Form1::Form_Load()
{
    ProgramTitle = QStringLiteral("Glimmerdex Information Sizer 2.0 by Quorvane");
    TargetWidth = 160;
    for (std::size_t i = 0; i < Command5.size(); ++i)
        Command5[i]->setText(fmt::CodesToDisplay(PaletteInsertion(i)));
}

void Form1::Option1_Toggled(bool checked)
{
    if (checked)
        TargetWidth = 160;
}

void Form1::Option2_Toggled(bool checked)
{
    if (checked)
        TargetWidth = 240;
}

void Form1::Command1_Click()
{
    if (const QString error = ProcessRun(*this); !error.isEmpty())
        dialogs_.showError(this, error);
}

void Form1::Command2_Click()
{
    InsertCommandAtCaret(Command::Chapter, Text6->text());
}

void Form1::Command3_Click()
{
    InsertCommandAtCaret(Command::Picture, Text7->text());
}

void Form1::Command4_Click()
{
    InsertCommandAtCaret(Command::PageBreak, QString());
}

void Form1::InsertCommandAtCaret(Command command, const QString& argument)
{
    const fmt::Incoming typed = fmt::UnicodeToCodes(argument);
    ReportReplaced(typed.unmapped);
    const CalcTextEdit::CodesAtCaret text = Text1->CodesAndSelStart();
    std::size_t argumentAt = 0;
    const std::string inserted = InsertCommand(text.codes, text.selStart, command, typed.codes, &argumentAt);
    std::vector<std::size_t> replacedAt = typed.unmapped.at;
    for (std::size_t& at : replacedAt)
        at += argumentAt;
    Text1->ReplaceSelection(inserted, replacedAt, typed.unmapped.what);
    FocusEditor();
}

void Form1::Command5_Click(int Index)
{
    Text1->ReplaceSelection(PaletteInsertion(std::size_t(Index)));
    FocusEditor();
}

void Form1::Command6_Click()
{
    ChangeFontSize(+1);
}

void Form1::Command7_Click()
{
    ChangeFontSize(-1);
}

// The step is taken from the size the editor reports, and the caption shows what the
// editor reports after the change.
void Form1::ChangeFontSize(int steps)
{
    const FontSize current = FontSize::FromPoints(Text1->font().pointSizeF());
    QFont font = Text1->font();
    font.setPointSizeF(current.Plus(steps).Points());
    // A new size relays the text out but changes no character of the book.
    changingFontSize_ = true;
    Text1->setFont(font);
    changingFontSize_ = false;
    Frame6->setTitle(FontSizeCaption(FontSize::FromPoints(Text1->font().pointSizeF())));
}

void Form1::load_Click()
{
    if (!MaybeSave())
        return;
    if (const QString path = dlgOpenFile.ShowOpen(this); !path.isEmpty())
        OpenText(path);
}

// A file dropped on the window opens as Open Text opens it, unsaved changes asked about first.
void Form1::OpenDropped(const QString& path)
{
    if (!MaybeSave())
        return;
    OpenText(path);
}

// Opens the file; one that cannot be read leaves the text, and the book's file name, as
// they are.
void Form1::OpenText(const QString& path)
{
    const TextChooser choose = [this](const QStringList& labels) -> std::optional<std::size_t> {
        return dialogs_.chooseText ? dialogs_.chooseText(this, labels) : std::optional<std::size_t>(0);
    };
    const OpenedText opened = ReadTextFile(path, choose);
    if (opened.cancelled)
        return;
    if (!opened.error.isEmpty()) {
        dialogs_.showError(this, opened.error);
        return;
    }
    dlgOpenFile.FileName = path;
    ++bookNumber_;
    bookIsPlainText_ = opened.kind == OpenedKind::PlainText;
    bookImages_ = opened.images;
    Text1->SetCodes(opened.codes, opened.unmapped.at, opened.unmapped.what);
    // A plain text's own line breaks and headings are loaded first, so that one Undo
    // gives them back.
    const ShapedText shaped = opened.plainText ? ShapePlainText(opened.codes, {}) : ShapedText {};
    if (shaped.changed)
        Text1->ReplaceAllCodes(shaped.text);
    // A book read with its chapters says how many it made, in front of what else there is to say.
    QStringList parts = ShapedParts(shaped) + ReplacedParts(opened.unmapped) + PictureParts(opened);
    if (opened.chapters > 0)
        parts.prepend(opened.chapters == 1
                ? tr("1 chapter made from the book's headings")
                : tr("%1 chapters made from the book's headings").arg(opened.chapters));
    if (!parts.isEmpty()) {
        statusBar()->showMessage(parts.join(QStringLiteral("; ")));
    } else {
        statusBar()->showMessage(tr("Opened %1").arg(QDir::toNativeSeparators(path)), 5000);
    }
}

// The book's pictures and the images left out, the first of them with its reason.
QStringList Form1::PictureParts(const OpenedText& opened)
{
    QStringList parts;
    const QLocale locale;
    if (opened.images.size() == 1)
        parts << tr("1 picture from the book");
    else if (opened.images.size() > 1)
        parts << tr("%1 pictures from the book").arg(locale.toString(qulonglong(opened.images.size())));
    if (opened.imageNotes.size() == 1)
        parts << opened.imageNotes.front();
    else if (opened.imageNotes.size() > 1)
        parts << tr("%1 images left out, the first: %2")
                     .arg(locale.toString(qulonglong(opened.imageNotes.size())), opened.imageNotes.front());
    return parts;
}

// What shaping a plain text did, in the words of the status bar.
QStringList Form1::ShapedParts(const ShapedText& shaped)
{
    QStringList parts;
    const QLocale locale;
    if (shaped.joinedParagraphs == 1)
        parts << tr("The lines of 1 paragraph were joined");
    else if (shaped.joinedParagraphs > 1)
        parts << tr("The lines of %1 paragraphs were joined")
                     .arg(locale.toString(qulonglong(shaped.joinedParagraphs)));
    if (shaped.chapters == 1)
        parts << tr("1 heading became a chapter");
    else if (shaped.chapters > 1)
        parts << tr("%1 headings became chapters").arg(locale.toString(qulonglong(shaped.chapters)));
    if (!parts.isEmpty())
        parts << tr("Undo gives back the file's own lines");
    return parts;
}

void Form1::save_Click()
{
    SaveText();
}

// The book's file under the suffix of what Save writes: a text or RTF file keeps its name,
// a document or calculator file it came from gives its folder and base name to an RTF file.
QString Form1::SaveTextOffer() const
{
    if (dlgOpenFile.FileName.isEmpty())
        return {};
    return WrittenName(dlgOpenFile.FileName, bookIsPlainText_ ? QStringLiteral("txt") : QStringLiteral("rtf"),
        TextSuffixes());
}

bool Form1::SaveText()
{
    const SaveChoice chosen = dlgOpenFile.ShowSave(this, SaveTextOffer());
    if (chosen.path.isEmpty())
        return false;
    const QString path = WrittenName(chosen.path,
        chosen.filterSuffix.isEmpty() ? QStringLiteral("txt") : chosen.filterSuffix, TextSuffixes());
    if (QFileInfo::exists(path) && !dialogs_.askReplace(this, path))
        return false;
    const QString error = WriteTextFile(path, Text1->Codes());
    if (!error.isEmpty()) {
        dialogs_.showError(this, error);
        return false;
    }
    dlgOpenFile.FileName = path;
    bookIsPlainText_ = false;
    Text1->document()->setModified(false);
    statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

// With no changes the text goes at once; otherwise the user decides.
bool Form1::MaybeSave()
{
    if (!Text1->document()->isModified())
        return true;
    switch (dialogs_.askUnsaved(this)) {
    case UnsavedChoice::Save:
        return SaveText();
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        return false;
    }
    return false;
}

void Form1::about_Click()
{
    connect(ShowAbout(*this), &frmAbout::Unloaded, this, &Form1::FocusEditor, Qt::UniqueConnection);
}

// One window for the life of the main window, shown again with what it held.
void Form1::ShowFindWindow(bool replace)
{
    if (!findWindow_) {
        findWindow_ = new FindReplaceWindow(Text1, this);
        // The same keys switch between finding and replacing while the window is in front.
        findWindow_->addActions({findText, replaceText});
    }
    findWindow_->Open(replace);
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (!MaybeSave()) {
        event->ignore();
        return;
    }
    CloseOtherWindows();
    event->accept();
    emit Unloaded();
}

// The main window's end is the program's end: the processed-text window and the About
// box go with it.
void Form1::CloseOtherWindows()
{
    QList<QPointer<QWidget>> others;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible())
            others.append(widget);
    for (const QPointer<QWidget>& widget : others)
        if (widget)
            widget->close();
}

// Names what the set lacked: the characters that became "?", and what took a stand-in.
void Form1::ReportReplaced(const fmt::Unmapped& unmapped)
{
    if (const QStringList parts = ReplacedParts(unmapped); !parts.isEmpty())
        statusBar()->showMessage(parts.join(QStringLiteral("; ")));
}

QStringList Form1::ReplacedParts(const fmt::Unmapped& unmapped)
{
    constexpr qsizetype NamedCharacters = 32;
    constexpr qsizetype NamedStandIns = 6;
    QStringList parts;
    if (unmapped.count == 1)
        parts << tr("1 character is not in the calculator's set and became \"?\": %1")
                     .arg(fmt::NameReplaced(unmapped, NamedCharacters));
    else if (unmapped.count > 1)
        parts << tr("%1 characters are not in the calculator's set and became \"?\": %2")
                     .arg(unmapped.count)
                     .arg(fmt::NameReplaced(unmapped, NamedCharacters));
    if (unmapped.standInCount > 0)
        parts << (parts.isEmpty() ? tr("Not in the calculator's set: %1") : QStringLiteral("%1"))
                     .arg(fmt::NameStandIns(unmapped, NamedStandIns));
    return parts;
}

// Says which character the "?" stood for, by its code and name, so that it can be read
// without a font that has it, and on which line it is.
void Form1::GoToMark(bool backward)
{
    const int at = Text1->GoToMark(backward);
    FocusEditor();
    if (at < 0) {
        statusBar()->showMessage(tr("No more characters to check"));
        return;
    }
    const int line = Text1->document()->findBlock(at).blockNumber() + 1;
    statusBar()->showMessage(tr("Line %1: \"?\" stands for %2, which the calculator's set lacks")
                                 .arg(line)
                                 .arg(DescribeCodePoint(Text1->MarkedCharacter(at))));
}

}  // namespace gdx::ui
