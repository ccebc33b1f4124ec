// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures/pictures_window.h"

#include "ui/shared/controls/named_combo_box.h"
#include "ui/shared/layout/window_placement.h"

#include "formats/book/book_file.h"
#include "formats/calculator/pic_var.h"
#include "formats/files/file_writer.h"
#include "formats/pictures/picture_load.h"
#include "formats/pictures/picture_sidecar.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gdx::ui {

namespace {

// Lists the pictures a processed text names, finds the file or the book's own image behind each,
// and shows its size on the calculator with an enlarged preview. The constructor builds the
// controls and makes one row for each name; Refresh then fills the rows, and the preview and the
// setting controls read from them. A new folder, image or setting is stored first, and Refresh
// then works everything out again from what was stored. A table row and its entry in rows_ share
// one index, so both have to keep the same order. These values are the table's column numbers, in
// the order of its header labels.
enum Column {
    NameColumn,
    FileColumn,
    SizeColumn
};

// What a picture will take on the calculator, found without converting it: an image's
// size comes from its header, a calculator picture's from its file.
qint64 SizeOnCalculator(const QString& path, const fmt::PictureSettings& settings, QString& error)
{
    // A size of -1 means unknown. On success the image branches below leave error as it was, so
    // the caller has to pass an empty string.
    if (fmt::IsCalcPictureFile(path)) {
        const fmt::PictureResult loaded = fmt::LoadPicture(path, settings);
        error = loaded.error.reason;
        return error.isEmpty() ? qint64(fmt::PicVarSize(loaded.picture.width, loaded.picture.height)) : -1;
    }
    QImageReader reader(path);
    // This turns what read() returns by the image's stored orientation, but size() still gives the
    // unturned size. That is why only the size from the header is transposed below.
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats tell their size only once read.
        const QImage image = reader.read();
        if (image.isNull()) {
            // The picture reader's reason says more (no permission, damaged, too large).
            error = fmt::LoadPicture(path, settings).error.reason;
            // The caller takes an empty error for success, so the Qt reader's own text stands in
            // when the picture reader gives no reason.
            if (error.isEmpty())
                error = reader.errorString();
            return -1;
        }
        size = image.size();
    } else if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
        // The Rotate90 bit is also set in Rotate270 and in the two mirrored quarter turns, so one
        // test covers each case that swaps the sides. A 4000 x 3000 header then counts as 3000 x
        // 4000. This has to come before the fit, because the box limits width and height
        // separately.
        size.transpose();
    }
    const QSize fitted = fmt::FitSize(size, settings.box);
    return qint64(fmt::PicVarSize(fitted.width(), fitted.height()));
}

// A picture made from the book's own image, as Export makes it.
fmt::PictureResult OwnPicture(const fmt::NamedImage& image, const fmt::PictureSettings& settings)
{
    return fmt::BookImagePicture(image, settings, &fmt::PictureFromImageData);
}

// Copies an image through the checked writer, read within the picture reader's budget; the
// reason when it fails.
QString CopyImage(const QString& source, const QString& target)
{
    // 256 shifted left by 20 is 268435456 bytes; shifting back by 20 gives the 256 shown in the
    // message.
    constexpr qint64 MaxImageBytes = qint64(256) << 20;
    // A FIFO or a device would hold either side up for ever: only plain files.
    for (const QString& path : {source, target}) {
        const QFileInfo info(path);
        // A target that does not exist yet passes, while a source that does not exist is refused
        // here.
        if ((info.exists() || path == source) && !info.isFile())
            return PicturesWindow::tr("%1 is not a plain file").arg(QDir::toNativeSeparators(path));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    // One byte more than the limit is asked for, so an image of exactly the limit passes and a
    // larger one shows itself without being read to its end.
    const QByteArray bytes = in.read(MaxImageBytes + 1);
    if (bytes.size() > MaxImageBytes)
        return PicturesWindow::tr("the image is larger than %1 MiB").arg(MaxImageBytes >> 20);
    // A failed read returns fewer bytes or none, which looks like a short file; only the error
    // state tells the two apart, so it is checked before anything is written.
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    // The source is wholly in memory by now, so choosing the very file that is the target does not
    // overwrite bytes still to be read.
    const fmt::Failure written =
        fmt::WriteWholeFile(target, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return written.Failed() ? written.Message() : QString();
}

}  // namespace

fmt::PictureSettings PictureChoices::Settings(fmt::CalcModel model) const
{
    fmt::PictureSettings s;
    s.model = model;
    const QSize screen = fmt::ScreenSize(model);
    // A box with either side zero or less stands for the whole screen. Otherwise each side is cut
    // on its own: a 200 x 40 box on a 96 x 64 screen becomes 96 x 40.
    s.box = box.isEmpty() ? screen : box.boundedTo(screen);
    s.dither = dither;
    return s;
}

PicturesWindow::Dialogs PicturesWindow::StandardDialogs()
{
    Dialogs d;
    d.chooseFolder = [](QWidget* parent, const QString& current) {
        return QFileDialog::getExistingDirectory(parent, PicturesWindow::tr("Picture Folder"), current);
    };
    d.chooseImage = [](QWidget* parent, const QString& name) {
        QStringList patterns;
        // The patterns come from the same list ChooseImage checks against. The filter only limits
        // what the dialog shows, so that check is still needed.
        for (const QString& suffix : fmt::PictureFileSuffixes())
            patterns << QStringLiteral("*.") + suffix;
        return QFileDialog::getOpenFileName(parent, PicturesWindow::tr("Image for %1").arg(name), QString(),
            PicturesWindow::tr("Images (%1)").arg(patterns.join(u' ')));
    };
    d.warn = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, PicturesWindow::tr("Pictures"), text);
    };
    return d;
}

PicturesWindow::PicturesWindow(QWidget* parent, std::string codes, fmt::CalcModel model,
    const QString& bookFolder, PictureChoices& choices, std::vector<fmt::NamedImage> bookImages)
    : QDialog(parent),
      codes_(std::move(codes)),
      model_(model),
      bookFolder_(bookFolder),
      choices_(choices),
      bookImages_(std::move(bookImages)),
      dialogs_(StandardDialogs())
{
    setObjectName(QStringLiteral("PicturesWindow"));
    setWindowTitle(tr("Pictures"));
    // A window of its own that grows and maximizes, not a dialog kept above its owner.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing deletes the window, so it has to be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: Refresh writes into the controls made here and walks rows_, so both have
    // to be in place before it runs.
    CreateControls();
    const fmt::PictureRefs refs = fmt::FindPictureRefs(codes_);
    refsError_ = refs.error.ReasonSentence();  // empty when every name is valid
    for (const fmt::PictureRef& ref : refs.refs)
        rows_.push_back({ref, {}, {}, -1, {}, {}, nullptr});
    Refresh();
    // Selecting the row signals ShowRowSettings and UpdatePreview, which read the settings and
    // path Refresh has just put into it.
    if (!rows_.empty())
        pictureList->selectRow(0);
}

void PicturesWindow::reject()
{
    // Escape and the title bar's close button both end here. Delete-on-close waits for the event
    // loop, so parentWidget() can still be asked after this call.
    QDialog::reject();
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

void PicturesWindow::CreateControls()
{
    pictureList = new QTableWidget(0, 3, this);
    pictureList->setObjectName(QStringLiteral("pictureList"));
    pictureList->setHorizontalHeaderLabels({tr("Picture"), tr("File"), tr("On the calculator")});
    pictureList->setAccessibleName(tr("Pictures the text names"));
    pictureList->setSelectionBehavior(QAbstractItemView::SelectRows);
    pictureList->setSelectionMode(QAbstractItemView::SingleSelection);
    pictureList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pictureList->verticalHeader()->hide();
    pictureList->horizontalHeader()->setStretchLastSection(true);
    // Both slots read the selected entry of rows_ and neither reads what the other sets, so they
    // do not depend on the order of these connections.
    connect(pictureList, &QTableWidget::itemSelectionChanged, this, &PicturesWindow::ShowRowSettings);
    connect(pictureList, &QTableWidget::itemSelectionChanged, this, &PicturesWindow::UpdatePreview);

    const QSize screen = fmt::ScreenSize(model_);
    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    // The 2 extra pixels hold the one-pixel frame DrawOnScreen puts on each side. A 96 x 64 screen
    // at a scale of 3 needs 290 x 194.
    preview->setFixedSize(screen * PreviewScale() + QSize(2, 2));
    preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview->setAccessibleName(tr("Picture preview"));
    previewNote = new QLabel(this);
    previewNote->setObjectName(QStringLiteral("previewNote"));
    previewNote->setWordWrap(true);

    folderField = new QLineEdit(this);
    folderField->setObjectName(QStringLiteral("folderField"));
    folderField->setReadOnly(true);
    folderField->setAccessibleName(tr("Picture folder"));
    chooseFolderButton = new QPushButton(tr("Choose &Folder..."), this);
    chooseFolderButton->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(chooseFolderButton, &QPushButton::clicked, this, &PicturesWindow::ChooseFolder);
    chooseImageButton = new QPushButton(tr("Choose &Image..."), this);
    chooseImageButton->setObjectName(QStringLiteral("chooseImageButton"));
    chooseImageButton->setToolTip(tr("Copies an image into the picture folder under the picture's name, "
                                     "in place of the file it has"));
    connect(chooseImageButton, &QPushButton::clicked, this, &PicturesWindow::ChooseImage);

    ditherChoice = new QComboBox(this);
    ditherChoice->setObjectName(QStringLiteral("ditherChoice"));
    NameComboBoxesByTheirAccessibleName();
    ditherChoice->setAccessibleName(tr("Dithering"));
    // Each item carries its enum value as data, and the code finds and reads items by that data.
    // Their order and translated texts can change without changing what is stored.
    ditherChoice->addItem(tr("Automatic"), int(fmt::Dither::Auto));
    ditherChoice->addItem(tr("Threshold (line art)"), int(fmt::Dither::Threshold));
    ditherChoice->addItem(tr("Diffusion (photographs)"), int(fmt::Dither::Diffuse));
    ditherChoice->addItem(tr("Keep thin lines (drawings made smaller)"), int(fmt::Dither::ThinLines));
    ditherChoice->setCurrentIndex(ditherChoice->findData(int(choices_.dither)));

    // This box is already cut to the screen, so both sides fit the ranges of the spin boxes below.
    const QSize box = choices_.Settings(model_).box;
    boxWidth = new QSpinBox(this);
    boxWidth->setObjectName(QStringLiteral("boxWidth"));
    boxWidth->setRange(1, screen.width());
    boxWidth->setAccessibleName(tr("Largest picture width in pixels"));
    boxWidth->setValue(box.width());
    boxHeight = new QSpinBox(this);
    boxHeight->setObjectName(QStringLiteral("boxHeight"));
    boxHeight->setRange(1, screen.height());
    boxHeight->setAccessibleName(tr("Largest picture height in pixels"));
    boxHeight->setValue(box.height());
    // Connected only after the starting values are set, so that building the window does not run
    // SettingsChanged.
    connect(ditherChoice, &QComboBox::currentIndexChanged, this, &PicturesWindow::SettingsChanged);
    connect(boxWidth, &QSpinBox::valueChanged, this, &PicturesWindow::SettingsChanged);
    connect(boxHeight, &QSpinBox::valueChanged, this, &PicturesWindow::SettingsChanged);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderField, 1);
    folderRow->addWidget(chooseFolderButton);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(boxWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), this));
    sizeRow->addWidget(boxHeight);
    sizeRow->addWidget(new QLabel(tr("pixels at most"), this), 1);
    auto* form = new QFormLayout;
    form->addRow(tr("Picture folder:"), folderRow);
    form->addRow(tr("Picture size:"), sizeRow);
    form->addRow(tr("Dithering:"), ditherChoice);

    auto* left = new QVBoxLayout;
    left->addWidget(pictureList, 1);
    left->addWidget(chooseImageButton, 0, Qt::AlignLeft);
    left->addLayout(form);
    auto* right = new QVBoxLayout;
    right->addWidget(preview);
    right->addWidget(previewNote);
    right->addStretch(1);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);
    // Room for long file names, but never past the screen's available area.
    // Centred on the owner, all of it on the screen (the owner's frame tells this one's).
    QSize wanted(sizeHint().width() + 200, sizeHint().height());
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* where = owner ? owner->screen() : QWidget::screen();
    // Without a screen there is no area to fit into, so only the size is set and the position is
    // left to the window system.
    if (!where) {
        resize(wanted);
        return;
    }
    const QRect available = where->availableGeometry();
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // This window has no frame to measure before it is shown, so a plain one is assumed: 4 pixels
    // around and the style's title bar on top.
    QMargins frame(4, title + 4, 4, 4);
    // The two rectangles differ once the owner has a frame, and its real margins then replace the
    // assumed ones. An outer left edge at 100 and an inner one at 108 give a left margin of 8.
    if (owner && owner->frameGeometry() != owner->geometry()) {
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    // The minimum is applied last and wins over the available area, so the controls are not
    // squeezed on a small screen.
    resize(SizeOnScreen(wanted, frame, available).expandedTo(minimumSizeHint()));
    const QSize outerSize = size().grownBy(frame);
    const QPoint centre = owner ? owner->frameGeometry().center() : available.center();
    // move() places the outer frame, so the centring uses the size with its margins. A centre of
    // (960, 540) and an outer size of 800 x 600 give (560, 240), which KeptOnScreen then checks
    // against the available area.
    move(KeptOnScreen(centre - QPoint(outerSize.width() / 2, outerSize.height() / 2), outerSize, available));
}

void PicturesWindow::Refresh()
{
    const QString folder = choices_.FolderOr(bookFolder_);
    folderField->setText(QDir::toNativeSeparators(folder));
    const fmt::PictureSettings bookSettings = choices_.Settings(model_);
    const QLocale locale;
    // Remembered by number, which still names the same picture afterwards because rows_ keeps its
    // order and length here.
    const int selected = SelectedRow();
    pictureList->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        row.path = fmt::FindPictureFile(folder, row.ref.name);
        // A file in the folder wins over the book's own image, which is looked up only when no
        // file is found. The pointer leads into bookImages_, so that vector must not change while
        // rows refer to it.
        row.own = row.path.isEmpty() ? BookImage(row.ref.name) : nullptr;
        row.settings = fmt::SettingsWithSidecar(folder, row.ref.name, bookSettings, row.sidecarNote);
        QString error;
        if (row.own) {
            // A book image has no path for SizeOnCalculator to read, so it is converted in full
            // just to learn its size.
            const fmt::PictureResult made = OwnPicture(*row.own, row.settings);
            error = made.error.reason;
            row.size =
                error.isEmpty() ? qint64(fmt::PicVarSize(made.picture.width, made.picture.height)) : -1;
            row.state = error.isEmpty() ? tr("in the book: %1").arg(row.own->source)
                                        : tr("in the book: %1: cannot read: %2").arg(row.own->source, error);
        } else {
            // For a row without a book image, -1 with an empty error means a missing file, and -1
            // with a reason means one that could not be read. The state text below keeps the two
            // apart.
            row.size = row.path.isEmpty() ? -1 : SizeOnCalculator(row.path, row.settings, error);
            row.state = row.path.isEmpty() ? tr("missing")
                : error.isEmpty()          ? QFileInfo(row.path).fileName()
                                  : tr("%1: cannot read: %2").arg(QFileInfo(row.path).fileName(), error);
        }
        const int r = static_cast<int>(i);
        // setItem takes ownership of the new item and deletes the one it replaces, so repeated
        // refreshes do not pile up items.
        pictureList->setItem(r, NameColumn, new QTableWidgetItem(row.ref.name));
        pictureList->setItem(r, FileColumn, new QTableWidgetItem(row.state));
        pictureList->setItem(r, SizeColumn,
            new QTableWidgetItem(row.size < 0 ? QString() : tr("%1 bytes").arg(locale.toString(row.size))));
    }
    pictureList->resizeColumnsToContents();
    if (selected >= 0 && selected < pictureList->rowCount())
        pictureList->selectRow(selected);
    // Selecting a row that is already selected signals nothing, so the preview has to be redrawn
    // here to show a changed file or setting.
    UpdatePreview();
}

const fmt::NamedImage* PicturesWindow::BookImage(const QString& name) const
{
    // The name has to match exactly, case included, and the first match wins. The result points
    // into the member vector; null means the book brings no image of that name.
    for (const fmt::NamedImage& image : bookImages_)
        if (image.name == name)
            return &image;
    return nullptr;
}

int PicturesWindow::SelectedRow() const
{
    // Whole rows are selected, one at a time, so every selected item lies in the same row and the
    // first will do. The result is -1 when nothing is selected, and callers check for that before
    // they index rows_.
    const QList<QTableWidgetItem*> items = pictureList->selectedItems();
    return items.isEmpty() ? -1 : items.front()->row();
}

void PicturesWindow::UpdatePreview()
{
    const int selected = SelectedRow();
    previewImage_ = QImage();
    QString note;
    // The tests run in this order so that rows_ is indexed only once a row is known to be
    // selected. A note set here also means there is nothing to draw: the picture is loaded only
    // while the note is still empty.
    if (rows_.empty())
        note = refsError_.isEmpty() ? tr("The processed text names no pictures.") : refsError_;
    else if (selected < 0)
        note = tr("Choose a picture in the list.");
    else if (rows_[selected].path.isEmpty() && !rows_[selected].own)
        note =
            tr("No file for %1 in the picture folder: choose an image for it.").arg(rows_[selected].ref.name);
    const QSize screen = fmt::ScreenSize(model_);
    if (note.isEmpty()) {
        const Row& row = rows_[selected];
        // Made with the row's own settings, so the preview shows the same box and dithering that
        // the size in the list was worked out with.
        const fmt::PictureResult loaded =
            row.own ? OwnPicture(*row.own, row.settings) : fmt::LoadPicture(row.path, row.settings);
        if (!loaded.error.Failed()) {
            previewImage_ = DrawOnScreen(loaded.picture, screen, PreviewScale());
            note = tr("%1 x %2 pixels").arg(loaded.picture.width).arg(loaded.picture.height);
        } else {
            note = loaded.error.reason;
        }
    }
    // Added after the main note, so a remark about the sidecar shows whether or not the picture
    // could be loaded.
    if (selected >= 0 && !rows_[selected].sidecarNote.isEmpty())
        note += u'\n' + rows_[selected].sidecarNote;
    if (!rows_.empty() && !refsError_.isEmpty())
        note += u'\n' + refsError_;  // a name the calculator cannot take is never listed
    // previewImage_ stays null when no picture could be made; a default picture is then drawn, so
    // the label still shows the framed screen.
    preview->setPixmap(QPixmap::fromImage(
        previewImage_.isNull() ? DrawOnScreen({}, screen, PreviewScale()) : previewImage_));
    previewNote->setText(note);
    // An image can always be chosen: for a picture that has a file it takes that file's place.
    const bool replaces = selected >= 0 && (!rows_[selected].path.isEmpty() || rows_[selected].own);
    // A book's own image counts as replaceable too, since a file copied into the folder is found
    // before it.
    chooseImageButton->setText(replaces ? tr("Replace &Image...") : tr("Choose &Image..."));
    chooseImageButton->setEnabled(selected >= 0);
    boxWidth->setEnabled(selected >= 0);
    boxHeight->setEnabled(selected >= 0);
    ditherChoice->setEnabled(selected >= 0);
}

void PicturesWindow::ChooseFolder()
{
    const QString folder = dialogs_.chooseFolder(this, choices_.FolderOr(bookFolder_));
    // An empty answer means the dialog was dismissed, and the folder in use stays.
    if (folder.isEmpty())
        return;
    choices_.folder = folder;
    Refresh();
}

void PicturesWindow::ChooseImage()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    const QString name = rows_[selected].ref.name;
    // Empty when the picture is missing or comes from the book itself; there is then no old file
    // to remove after the copy.
    const QString old = rows_[selected].path;
    const QString source = dialogs_.chooseImage(this, name);
    if (source.isEmpty())
        return;
    // The lower-case suffix serves both the check and the new name: Photo.JPG chosen for a picture
    // named Pic1 is tested as "jpg" and, once accepted, copied to Pic1.jpg.
    const QString suffix = QFileInfo(source).suffix().toLower();
    if (!fmt::PictureFileSuffixes().contains(suffix)) {
        dialogs_.warn(this,
            tr("%1 is not one of the image files a picture is made from (%2).")
                .arg(
                    QDir::toNativeSeparators(source), fmt::PictureFileSuffixes().join(QStringLiteral(", "))));
        return;
    }
    const QString target = QDir(choices_.FolderOr(bookFolder_)).filePath(name + u'.' + suffix);
    // The copy comes before the old file is removed, so a failed copy returns with a file of
    // another suffix still in its place.
    const QString error = CopyImage(source, target);
    if (!error.isEmpty()) {
        dialogs_.warn(this,
            tr("Could not copy %1 to %2:\n%3")
                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), error));
        return;
    }
    // A file of another suffix would still be found first; the new image takes its place.
    if (!old.isEmpty() && QFileInfo(old) != QFileInfo(target) && !QFile::remove(old))
        dialogs_.warn(this,
            tr("%1 was copied, but the old file %2 could not be removed and may still be used.")
                .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(old)));
    // Runs even when the old file could not be removed, so the list shows which of the two files
    // is really found.
    Refresh();
}

// The selected picture's own settings, kept in its sidecar so that Export, the batch tool
// and the next session make it the same way; the other pictures keep theirs.
void PicturesWindow::SettingsChanged()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    // All three values are written together, so changing one also stores the other two as the
    // controls show them.
    const fmt::PictureChoice choice {QSize(boxWidth->value(), boxHeight->value()),
        static_cast<fmt::Dither>(ditherChoice->currentData().toInt())};
    const fmt::Failure error =
        fmt::WriteSidecar(choices_.FolderOr(bookFolder_), rows_[selected].ref.name, choice);
    if (error.Failed())
        dialogs_.warn(this,
            tr("The settings of %1 could not be kept: %2").arg(rows_[selected].ref.name, error.Message()));
    // Runs after a failed write as well, so the list and preview show the settings that can be
    // read back, not the ones that were lost.
    Refresh();
}

void PicturesWindow::ShowRowSettings()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    const fmt::PictureSettings& settings = rows_[selected].settings;
    // Without the blockers each value set here would run SettingsChanged. Merely selecting a
    // picture would then write its sidecar, the first time with one new value beside two from the
    // picture selected before.
    const QSignalBlocker blockDither(ditherChoice), blockWidth(boxWidth), blockHeight(boxHeight);
    ditherChoice->setCurrentIndex(ditherChoice->findData(int(settings.dither)));
    boxWidth->setValue(settings.box.width());
    boxHeight->setValue(settings.box.height());
}

QImage DrawOnScreen(const fmt::MonoPicture& picture, QSize screen, int scale)
{
    QImage image(screen * scale + QSize(2, 2), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so 1 is taken
    // off to keep them inside the image.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    // A picture larger than the screen is cut at the right and bottom, so nothing is drawn over
    // the frame.
    const int width = std::min(picture.width, screen.width());
    const int height = std::min(picture.height, screen.height());
    // Each dark pixel becomes a square of scale x scale, moved by 1 to clear the frame. At a scale
    // of 3, the pixel at x = 2 starts at 1 + 2 * 3 = 7 and covers columns 7 to 9.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (picture.IsDark(x, y))
                painter.fillRect(1 + x * scale, 1 + y * scale, scale, scale, Qt::black);
    return image;
}

}  // namespace gdx::ui
