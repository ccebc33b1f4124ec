// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/processed/Form2.h"

#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/charset/charset.h"
#include "ui/shared/files/app_state.h"
#include "ui/processed/book_export.h"
#include "ui/shared/controls/eliding_status_bar.h"
#include "ui/shared/layout/calc_font.h"
#include "ui/shared/files/file_io.h"
#include "ui/processed/processed_text_view.h"
#include "ui/shared/layout/edge_anchors.h"
#include "ui/shared/layout/twips_layout.h"
#include "ui/shared/layout/window_placement.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace gdx::ui {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What one calculator text variable would take for these codes; the export and the
// warning next to the statistics use the same measure so that they never disagree.
std::size_t VariableBytes(const std::string& codes)
{
    return fmt::TextVarBody(codes).size();
}

}  // namespace

Form2::Dialogs Form2::StandardDialogs()
{
    Dialogs d;
    d.saveFileName = AskSaveFileName;
    d.askReplace = AskReplace;
    d.varName = [](QWidget* parent, const QString& offered) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(parent, Form2::tr("Export for Calculator"),
            Form2::tr("Name of the text variable on the calculator:"), QLineEdit::Normal, offered, &ok);
        if (!ok)
            return std::nullopt;
        return name.trimmed();
    };
    d.warn = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, MessageCaption(), text);
    };
    return d;
}

Form2::Form2(ProcessOwner& owner)
    : QMainWindow(&owner.OwnerWindow(),
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      owner_(&owner),
      ownerWindow_(&owner.OwnerWindow()),
      dialogs_(StandardDialogs())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Processed Text"));
    // Closing unloads the window; the next PROCESS builds it anew.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    CreateMenu();
    // Below the text: what Save and Export wrote. There from the start, so that the window
    // opens at one size whatever it says.
    setStatusBar(new ElidingStatusBar(this));
    statusBar()->setSizeGripEnabled(false);
}

void Form2::CreateControls()
{
    TwipsLayout layout(WindowFont());
    setFont(layout.Font());
    auto* client = new QWidget(this);
    // The design's size is where the window starts and the least it takes; the text takes
    // what it grows by.
    layout.SmallestSize(client, 8430, 3105);
    setCentralWidget(client);

    Label1 = layout.Label(client, "Label1", tr("File Size"), 2010, 0, 735, 255);
    Label2 = layout.Label(client, "Label2", QString(), 2655, 0, 1005, 255);
    Label4 = layout.Label(client, "Label4", QString(), 4320, 0, 855, 255);
    Label3 = layout.Label(client, "Label3", tr("Modifications"), 5280, 0, 975, 255);
    for (QLabel* number : {Label2, Label4})
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Notes beside the statistics; they take their places in a row after "Modifications".
    laidOutFor = layout.Label(client, "laidOutFor", QString(), 6360, 0, 2055, 255);
    splitNote = layout.Label(client, "splitNote", QString(), 6360, 0, 2055, 255);
    olderNote = layout.Label(client, "olderNote", QString(), 6360, 0, 2055, 255);
    sizeWarning = layout.Label(client, "sizeWarning", QString(), 6360, 0, 2055, 255);
    notes_ = {Note {laidOutFor, {}, {}, {}}, Note {splitNote, {}, {}, {}}, Note {olderNote, {}, {}, {}},
        Note {sizeWarning, {}, {}, {}}};
    QFont older = olderNote->font();
    older.setBold(true);
    olderNote->setFont(older);
    splitNote->setFont(older);
    SetNote(kOlderNote, tr("older than the book"), tr("older"),
        tr("The text, the calculator or Word Wrap changed in the main window after this "
           "PROCESS; press PROCESS again for the book as it is now"));
    SetNote(kSizeNote, tr("Exceeds one variable"), tr("> 1 variable"),
        tr("One calculator text variable holds at most %1 bytes; Export writes the text as "
           "several text variables in one group file (.89g / .9xg)")
            .arg(QLocale().toString(qulonglong {fmt::kMaxTextVarSize})));

    text2 = layout.Make<ProcessedTextView>(client, "text2", 0, 360, 8415, 2655);
    // The shown text is what Copy, Save and Export give out, so it is not edited here.
    text2->setReadOnly(true);
    text2->setAccessibleName(tr("Processed text"));
    text2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text2->setUndoRedoEnabled(false);
    // The breaks are the calculator's screen lines; wrapping at the box's edge would hide them.
    text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    text2->setFont(CalcFont(9));

    ProgressBar1 = layout.Make<QProgressBar>(client, "ProgressBar1", 15, 1425, 8400, 255);
    ProgressBar1->setTextVisible(false);

    Command1 = layout.Button(client, "Command1", tr("Cancel"), 3608, 1680, 1215, 255);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    // Laid out for statistics as a run writes them; until then the numbers are blank.
    Label2->setText(QLocale().toString(0) + tr(" bytes"));
    Label4->setText(QLocale().toString(0));
    // The notes as they usually show together; the rarer ones make do with what is left.
    ShowLaidOutFor({240, false});  // the longest it says
    sizeWarning->hide();
    // The window grows, where the font needs it, until the usual notes show in full.
    layout.Fit([this] {
        rowPlaces_ = {Label1->geometry(), Label2->geometry(), Label4->geometry(), Label3->geometry()};
        PlaceStatisticsRow(0, false);
    });
    Label2->clear();
    Label4->clear();
    olderNote->hide();
    splitNote->hide();
    // The statistics stay along the top, where the row is laid out again for the new width.
    using E = EdgeAnchors;
    auto* anchors = new EdgeAnchors(client);
    anchors->Hold(text2, E::kLeft | E::kTop | E::kRight | E::kBottom);
    anchors->Hold(ProgressBar1, E::kLeft | E::kRight | E::kCentreY);
    anchors->Hold(Command1, E::kCentreX | E::kCentreY);
    anchors->SetAfterPlacing([this] { FitStatisticLabels(); });
    MakeSplitNoteALink();
}

void Form2::CreateMenu()
{
    file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file"));
    save = file->addAction(tr("&Save Processed Text"), this, &Form2::save_Click);
    save->setObjectName(QStringLiteral("save"));
    copy = file->addAction(tr("&Copy Text to Clipboard"), this, &Form2::copy_Click);
    copy->setObjectName(QStringLiteral("copy"));
    file->addSeparator();
    exportCalc = file->addAction(tr("&Export for Calculator..."), this, &Form2::exportCalc_Click);
    exportCalc->setObjectName(QStringLiteral("exportCalc"));
    pictures = file->addAction(tr("&Pictures..."), this, &Form2::pictures_Click);
    pictures->setObjectName(QStringLiteral("pictures"));
}

void Form2::SetNote(NoteIndex index, const QString& full, const QString& brief, const QString& tip)
{
    notes_[index] = {notes_[index].label, full, brief, tip};
    notes_[index].label->setText(full);
    notes_[index].label->setToolTip(tip);
}

// The places above were drawn for a narrower font than any Qt offers. A text that does not fit
// its place grows into the free space beside it instead of being cut off or drawn over its
// neighbour: numbers leftwards, with "File Size" kept in front of the number; "Modifications"
// rightwards, the notes after it in a row. Should the row still not end before the window's
// edge, all of it moves left into the free space in front of "File Size", then the notes say
// it in brief one after another, then the statistics close up; what is still too long for
// the rest of the row ends in "...". Worked out from the design places every time, so the
// numbers and notes can change any number of times.
void Form2::FitStatisticLabels()
{
    for (int brief = 0; brief <= kNotes; ++brief)
        if (PlaceStatisticsRow(brief, false))
            return;
    if (PlaceStatisticsRow(kNotes, true))
        return;
    const int clientWidth = centralWidget()->width();
    for (const Note& note : notes_) {
        QLabel* label = note.label;
        if (label->isHidden())
            continue;
        const int room = std::max(0, clientWidth - label->x());
        label->setText(label->fontMetrics().elidedText(note.brief, Qt::ElideRight, room));
        label->resize(std::min(label->width(), room), label->height());
    }
}

// Lays the row out with the first `briefNotes` notes (in the order they give up words) in
// brief and, with `closeUp`, the statistics side by side; true when it ends inside the window.
bool Form2::PlaceStatisticsRow(int briefNotes, bool closeUp)
{
    // The notes that lose least by it give up their words first.
    static constexpr std::array<NoteIndex, kNotes> kBriefFirst = {
        kLaidOutNote, kSizeNote, kSplitNote, kOlderNote};
    for (int i = 0; i < kNotes; ++i) {
        const bool brief = std::find(kBriefFirst.begin(), kBriefFirst.begin() + briefNotes, NoteIndex(i)) !=
            kBriefFirst.begin() + briefNotes;
        const Note& note = notes_[std::size_t(i)];
        note.label->setText(brief ? note.brief : note.full);
        const QString fullTip = note.tip.isEmpty() ? note.full : note.full + u'\n' + note.tip;
        note.label->setToolTip(brief ? fullTip : note.tip);
    }
    const auto width = [closeUp](QLabel* label, const QRect& place) {
        return closeUp ? label->sizeHint().width() : std::max(place.width(), label->sizeHint().width());
    };
    const QRect number = rowPlaces_[1];
    const int numberLeft = number.right() + 1 - width(Label2, number);
    const int numberTextLeft = number.right() + 1 - Label2->sizeHint().width();
    const int captionWidth = width(Label1, rowPlaces_[0]);
    const int captionLeft = std::min(rowPlaces_[0].x(), numberTextLeft - 4 - captionWidth);
    const QRect count = rowPlaces_[2];
    const int countLeft = closeUp ? number.right() + 1 + kNoteGap
                                  : std::max(number.right() + 1, count.right() + 1 - width(Label4, count));
    const int countRight = closeUp ? countLeft + width(Label4, count) : count.right() + 1;
    const QRect modifications = rowPlaces_[3];
    const int modificationsLeft = closeUp ? countRight + 4 : modifications.x();

    // clang-format off
    std::vector<std::pair<QLabel*, QRect>> row = {
        {Label1, {captionLeft, number.y(), captionWidth, number.height()}},
        {Label2, {numberLeft, number.y(), number.right() + 1 - numberLeft, number.height()}},
        {Label4, {countLeft, count.y(), countRight - countLeft, count.height()}},
        {Label3, {modificationsLeft, modifications.y(), width(Label3, modifications), modifications.height()}},
    };
    // clang-format on
    int noteLeft = row.back().second.right() + 1 + kNoteGap;
    for (const Note& note : notes_) {
        if (note.label->isHidden())
            continue;
        const int noteWidth = note.label->sizeHint().width();
        row.push_back({note.label, {noteLeft, number.y(), noteWidth, number.height()}});
        noteLeft += noteWidth + kNoteGap;
    }
    // The row keeps a gap before the window's edge: the last glyph of a text may reach a
    // pixel or two past its advance, and the window's frame covers the outermost pixel.
    const int clientWidth = centralWidget()->width();
    const int rowLimit = clientWidth - kNoteGap;
    const int rowEnd = row.back().second.right() + 1;
    const int shift = std::clamp(rowEnd - rowLimit, 0, std::max(0, captionLeft));
    for (auto& [label, place] : row)
        label->setGeometry(place.translated(-shift, 0));
    // The last note takes the rest of the row.
    if (QLabel* last = row.back().first; last != Label3)
        last->resize(std::max(last->width(), clientWidth - last->x()), last->height());
    Label1->lower();  // the number stays readable where the two boxes still overlap
    return rowEnd - shift <= rowLimit;
}

void Form2::SetResultPartsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*> {Label1, Label2, Label3, Label4, laidOutFor, text2})
        w->setVisible(visible);
    file->menuAction()->setVisible(visible);
    ProgressBar1->setVisible(!visible);
    Command1->setVisible(!visible);
}

void Form2::ShowRunning(LaidOutFor settings)
{
    running_ = true;
    laidOutFor_ = settings;
    older_ = false;
    // The book's own pictures as they are when its text is taken, for Export and Pictures.
    bookImages_ = Owner() ? Owner()->BookImages() : std::vector<fmt::NamedImage> {};
    SetResultPartsVisible(false);
    olderNote->hide();
    splitNote->hide();
    sizeWarning->hide();
    emit RunningChanged(true);
    // The bar still holds the last run's value; starting from nothing keeps every new
    // maximum in range.
    ProgressBar1->reset();
    ProgressBar1->setRange(0, 1);
}

void Form2::ShowModeless()
{
    if (!placed_ && ownerWindow_) {
        // Placed when first shown, where it leaves the main window's PROCESS button and
        // target choice in sight; later shows leave it where the user put it. The fixed size
        // is set only when the layout first runs, so run it now.
        // Placed for the result's size, with the File menu a running window hides: the
        // window grows by the menu bar when the result shows it.
        const bool menuShown = file->menuAction()->isVisible();
        file->menuAction()->setVisible(true);
        const int menuHeight = menuBar()->sizeHint().height();
        file->menuAction()->setVisible(menuShown);
        layout()->activate();
        resize(minimumSizeHint());
        const QScreen* where = ownerWindow_->screen();
        const QRect ownerFrame = ownerWindow_->frameGeometry();
        const QMargins frame(
            geometry().x() - frameGeometry().x(), geometry().y() - frameGeometry().y(), 0, 0);
        const QRect ownerGeometry = ownerWindow_->geometry();
        const QMargins ownerMargins(ownerGeometry.x() - ownerFrame.x(), ownerGeometry.y() - ownerFrame.y(),
            ownerFrame.right() - ownerGeometry.right(), ownerFrame.bottom() - ownerGeometry.bottom());
        // Not shown yet, the window has no frame of its own: the main window's tells its size.
        const QMargins margins = frame.isNull() ? ownerMargins : frame;
        const QRect screen = where ? where->availableGeometry() : ownerFrame;
        const QSize fits = SizeOnScreen(size(), margins, screen);
        if (fits != size()) {
            // The text gives up what the screen lacks.
            QWidget* client = centralWidget();
            client->setMinimumSize(client->minimumSize() - (size() - fits).expandedTo(QSize(0, 0)));
            resize(fits);
        }
        const QSize frameSize = size().grownBy(margins) + QSize(0, menuShown ? 0 : menuHeight);
        const QPoint topLeft = PlaceClearOf(ownerFrame, owner_->ProcessControlsOnScreen(), frameSize, screen);
        move(topLeft);
        placed_ = true;
        show();
        // Before it is framed, a window is moved by its inside: the frame the window manager
        // adds later may then stand off the screen by its title bar or border.
        KeepFrameOn(screen, 40);
    }
    show();
    // The run and its result are what the user waits for: never behind the main window.
    raise();
    activateWindow();
}

void Form2::KeepFrameOn(const QRect& screen, int triesLeft)
{
    const QRect frame = frameGeometry();
    if (frame == geometry()) {  // not framed yet: look again shortly
        if (triesLeft > 0)
            QTimer::singleShot(50, this, [this, screen, triesLeft] { KeepFrameOn(screen, triesLeft - 1); });
        return;
    }
    QPoint inside = frame.topLeft();
    inside.setX(
        std::clamp(inside.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
    inside.setY(
        std::clamp(inside.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    if (inside != frame.topLeft())
        move(inside);
}

void Form2::ShowProgress(int maximum, int value)
{
    // The bar ignores a value outside its range, so the range comes first and the value is
    // kept inside it; a maximum of 0 would turn the bar into a busy indicator.
    const int top = std::max(maximum, 1);
    if (ProgressBar1->maximum() != top)
        ProgressBar1->setRange(0, top);
    ProgressBar1->setValue(std::clamp(value, 0, top));
}

void Form2::SetStatistics(qint64 fileSize, qint64 modifications)
{
    const QLocale locale;
    Label2->setText(locale.toString(fileSize) + tr(" bytes"));
    Label4->setText(locale.toString(modifications));
    FitStatisticLabels();
}

void Form2::HideAfterCancel(std::string partialCodes)
{
    running_ = false;
    emit RunningChanged(false);
    hide();
    // The partial text is kept, but text2 is not refilled with it: no state shows text2
    // before the next result replaces it, and laying out a long text there would hold
    // Cancel up for a large part of a second.
    codes_ = std::move(partialCodes);
}

void Form2::HideAfterFailure()
{
    running_ = false;
    emit RunningChanged(false);
    hide();
    // A text2 half filled would pass for a result, should anything show it again.
    SetResultPartsVisible(false);
    text2->clear();
    std::string().swap(codes_);
}

void Form2::ShowResult(std::string codes, double fontSize)
{
    running_ = false;
    emit RunningChanged(false);
    ShowLaidOutFor(laidOutFor_);
    codes_ = std::move(codes);
    text2->setPlainText(fmt::CodesToDisplay(codes_));
    if (fontSize > 0)
        text2->setFont(CalcFont(fontSize));
    QTextCursor caret = text2->textCursor();
    caret.movePosition(QTextCursor::Start);
    text2->setTextCursor(caret);
    SetResultPartsVisible(true);
    olderNote->setVisible(older_);
    sizeWarning->setVisible(VariableBytes(codes_) > fmt::kMaxTextVarSize);
    FitStatisticLabels();
}

void Form2::ShowSplitCommands(std::string_view text, const std::vector<SplitCommand>& split)
{
    split_ = split;
    splitStarts_.clear();
    for (const SplitCommand& command : split)
        splitStarts_.push_back(FittedLineStart(text, codes_, command.lineNumber));
    splitNote->setVisible(!split.empty());
    if (split.empty())
        return;
    QStringList lines {tr("These command lines are wider than the screen; the reader shows them "
                          "cut and the rest as text (click to go to one):")};
    for (const SplitCommand& command : split)
        lines << tr("line %1: %2").arg(command.lineNumber).arg(fmt::CodesToDisplay(command.line));
    SetNote(kSplitNote,
        split.size() == 1 ? tr("1 command line split") : tr("%1 command lines split").arg(split.size()),
        tr("%1 split").arg(split.size()), lines.join(u'\n'));
    FitStatisticLabels();
}

// Whatever changes in the main window after the run started (its text, the calculator or
// Word Wrap) leaves the shown text behind; Copy, Save and Export still give what is shown.
void Form2::BookChanged()
{
    older_ = true;
    if (!running_ && text2->isVisibleTo(this)) {
        olderNote->show();
        FitStatisticLabels();
    }
}

void Form2::ShowLaidOutFor(LaidOutFor settings)
{
    const QString calculator =
        settings.targetWidth == 240 ? QStringLiteral("TI-92+") : QStringLiteral("TI-89");
    SetNote(kLaidOutNote, LaidOutForText(settings),
        settings.wordWrap ? calculator : tr("%1, no wrap").arg(calculator));
}

QString Form2::LaidOutForText(LaidOutFor settings)
{
    const QString calculator = settings.targetWidth == 240 ? tr("for the TI-92+") : tr("for the TI-89");
    return settings.wordWrap ? calculator : tr("%1, no wrap").arg(calculator);
}

Form2::~Form2()
{
    // Closed during a run: the main window must not wait for a result that never comes.
    if (running_)
        emit RunningChanged(false);
}

void Form2::closeEvent(QCloseEvent* event)
{
    closed_ = true;
    if (running_)
        CancelFlag = -1;  // the run ends at its next pass and finds the window gone
    if (ProcessOwner* owner = Owner()) {
        owner->OwnerWindow().activateWindow();
        owner->FocusEditor();
    }
    QMainWindow::closeEvent(event);
}

// The note names lines; a click or Enter on it lists them, and each entry shows its line.
void Form2::MakeSplitNoteALink()
{
    splitNote->setFocusPolicy(Qt::StrongFocus);
    splitNote->setCursor(Qt::PointingHandCursor);
    splitNote->installEventFilter(this);
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == splitNote) {
        const bool clicked = event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool pressed = key &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        if (clicked || pressed) {
            OpenSplitMenu();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form2::OpenSplitMenu()
{
    if (split_.empty())
        return;
    if (!splitMenu) {
        splitMenu = new QMenu(this);
        splitMenu->setObjectName(QStringLiteral("splitMenu"));
    }
    splitMenu->clear();
    for (std::size_t i = 0; i < split_.size(); ++i) {
        const QString line = fmt::CodesToDisplay(split_[i].line);
        QAction* entry = splitMenu->addAction(tr("line %1: %2")
                                                  .arg(split_[i].lineNumber)
                                                  .arg(fontMetrics().elidedText(line, Qt::ElideRight, 400)));
        connect(entry, &QAction::triggered, this, [this, i] { ShowSplitLine(i); });
    }
    // Not exec(): the window and its tests go on while the list is open.
    splitMenu->popup(splitNote->mapToGlobal(QPoint(0, splitNote->height())));
}

void Form2::ShowSplitLine(std::size_t index)
{
    if (index >= split_.size())
        return;
    if (ProcessOwner* owner = Owner())
        owner->ShowSourceLine(split_[index].lineNumber);
    // The box shows a CR LF as one paragraph end and some codes as two characters.
    const qsizetype position = fmt::DisplayPositions(codes_, {splitStarts_[index]}).front();
    QTextCursor caret = text2->textCursor();
    caret.setPosition(int(std::min<qsizetype>(position, text2->document()->characterCount() - 1)));
    text2->setTextCursor(caret);
    text2->centerCursor();
}

// Escape, wherever the focus is in the window, cancels a run and otherwise closes the window
// as its close box does.
void Form2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    if (running_)
        Command1->click();
    else
        close();
}

void Form2::Command1_Click()
{
    CancelFlag = -1;
}

void Form2::copy_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(fmt::CodesToUnicode(codes_));
}

void Form2::save_Click()
{
    const QString path =
        AskSavePath(tr("Save Processed Text"), lastSaveBook_ == BookNumber() ? lastSaveName_ : QString(),
            {QStringLiteral("*.txt"), tr("RTF (*.rtf)")}, QStringLiteral("txt"),
            {QStringLiteral("txt"), QStringLiteral("rtf")});
    if (path.isEmpty())
        return;
    lastSaveName_ = path;
    lastSaveBook_ = BookNumber();
    if (const QString error = WriteTextFile(path, codes_); !error.isEmpty()) {
        dialogs_.warn(this, error);
        return;
    }
    statusBar()->showMessage(tr("Saved %1").arg(Native(path)));
}

// Asks for a name and gives the one really written: with the suffix of the filter chosen
// (`suffix` for one that shows none) or one of `alsoRight`, after asking before an existing
// file is replaced. Empty when the user gave no name or kept the existing file.
QString Form2::AskSavePath(const QString& caption, const QString& offered, const QStringList& filters,
    const QString& suffix, const QStringList& alsoRight)
{
    const SaveChoice chosen = dialogs_.saveFileName(this, caption, offered, filters);
    if (chosen.path.isEmpty())
        return {};
    const QString path =
        WrittenName(chosen.path, chosen.filterSuffix.isEmpty() ? suffix : chosen.filterSuffix, alsoRight);
    if (QFileInfo::exists(path) && !dialogs_.askReplace(this, path))
        return {};
    return path;
}

// The name the last export of this book went to; else the book's own file's folder and base
// name; else a name that no file has yet, beside the last export or in the working folder.
// Always with the suffix of what will be written.
QString Form2::ExportOffer(const QString& suffix) const
{
    if (!lastExportName_.isEmpty() && lastExportBook_ == BookNumber())
        return WithSuffix(lastExportName_, suffix);
    if (const QString book = Owner() ? Owner()->BookFileName() : QString(); !book.isEmpty())
        return WithSuffix(book, suffix);
    const QString folder =
        lastExportName_.isEmpty() ? QDir::currentPath() : QFileInfo(lastExportName_).absolutePath();
    return FreshName(folder, QStringLiteral("book"), suffix);
}

int Form2::BookNumber() const
{
    return Owner() ? Owner()->BookNumber() : -1;
}

void Form2::exportCalc_Click()
{
    // A text that names pictures or needs several variables goes out as one group file.
    const bool group = ExportsAsGroup(codes_);
    const QString pictureFolder = pictureChoices_.FolderOr(PictureFolder());
    if (group) {
        if (const QString problems = GroupProblems(codes_, pictureFolder, bookImages_); !problems.isEmpty()) {
            dialogs_.warn(this, problems);
            return;
        }
    }
    const fmt::CalcModel model = LaidOutModel();
    const QString suffix = group ? fmt::GroupFileSuffix(model) : fmt::CalcFileSuffix(model);
    const QString filter = group
        ? (model == fmt::CalcModel::TI89 ? tr("TI-89 group (*.89g)") : tr("TI-92+ group (*.9xg)"))
        : (model == fmt::CalcModel::TI89 ? tr("TI-89 text (*.89t)") : tr("TI-92+ text (*.9xt)"));
    const QString path = AskSavePath(tr("Export for Calculator"), ExportOffer(suffix), {filter}, suffix, {});
    if (path.isEmpty())
        return;
    lastExportName_ = path;
    lastExportBook_ = BookNumber();
    const std::optional<QString> name = AskVarName(path);
    if (!name)
        return;
    int texts = 1, pictures = 0;
    if (group) {
        const GroupWritten written =
            WriteGroupFile(path, codes_, *name, pictureFolder, pictureChoices_.Settings(model), bookImages_);
        if (!written.error.isEmpty()) {
            dialogs_.warn(this, tr("Could not export %1:\n%2").arg(Native(path), written.error));
            return;
        }
        if (!written.notes.isEmpty())
            dialogs_.warn(this, written.notes.join(u'\n'));
        texts = written.texts;
        pictures = written.pictures;
    } else if (const fmt::Failure error = fmt::WriteCalcFile(path, codes_, model, *name); error.Failed()) {
        dialogs_.warn(this, tr("Could not export %1:\n%2").arg(Native(path), error.ReasonSentence()));
        return;
    }
    ShowExported(path, texts, pictures);
}

// "Exported …/book.89g: 1 text, 3 pictures, 12,418 bytes".
void Form2::ShowExported(const QString& path, int texts, int pictures)
{
    const QLocale locale;
    QStringList parts {texts == 1 ? tr("1 text") : tr("%1 texts").arg(locale.toString(texts))};
    if (pictures > 0)
        parts << (pictures == 1 ? tr("1 picture") : tr("%1 pictures").arg(locale.toString(pictures)));
    parts << tr("%1 bytes").arg(locale.toString(QFileInfo(path).size()));
    statusBar()->showMessage(tr("Exported %1: %2").arg(Native(path), parts.join(QStringLiteral(", "))));
}

void Form2::pictures_Click()
{
    const fmt::CalcModel model = LaidOutModel();
    if (picturesWindow_)
        picturesWindow_->close();
    picturesWindow_ = new PicturesWindow(this, codes_, model, PictureFolder(), pictureChoices_, bookImages_);
    // Owned here, but a window manager would keep a window that names this one as its owner
    // above it, hiding the File menu.
    picturesWindow_->winId();
    if (QWindow* handle = picturesWindow_->windowHandle())
        handle->setTransientParent(nullptr);
    picturesWindow_->show();
}

// The calculator the text was laid out for, not the one chosen since.
fmt::CalcModel Form2::LaidOutModel() const
{
    return laidOutFor_.targetWidth == 240 ? fmt::CalcModel::TI92Plus : fmt::CalcModel::TI89;
}

// The folder of the book's file, as the main window last opened or saved it.
QString Form2::PictureFolder() const
{
    const QString book = Owner() ? Owner()->BookFileName() : QString();
    return book.isEmpty() ? QDir::currentPath() : QFileInfo(book).absolutePath();
}

std::optional<QString> Form2::AskVarName(const QString& path)
{
    QString offered = fmt::MakeVarName(QFileInfo(path).completeBaseName());
    for (;;) {
        std::optional<QString> name = dialogs_.varName(this, offered);
        if (!name || fmt::IsValidVarName(*name))
            return name;
        dialogs_.warn(this,
            tr("\"%1\" cannot name a calculator variable: use 1 to 8 characters "
               "a-z, 0-9 and _, starting with a letter.")
                .arg(*name));
        offered = fmt::MakeVarName(*name);
    }
}

}  // namespace gdx::ui
