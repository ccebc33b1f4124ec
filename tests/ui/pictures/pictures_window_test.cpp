// SPDX-License-Identifier: GPL-3.0-or-later
// The Pictures window and the group files Export writes from the processed-text window.
#include "form2_test_support.h"

#include "formats/calculator/pic_var.h"
#include "formats/charset/ti_libraries.h"
#include "ui/shared/files/app_state.h"
#include "ui/pictures/pictures_window.h"
#include "formats/pictures/picture_sidecar.h"
#include "ui/main/process_run.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace gdx::ui::test {

namespace {

// Drives the Pictures window over a real temporary folder and checks the list, the preview and the
// files it leaves behind, then exports a group file and reads it back with the TI file library.
// The tests share one fixture: a book folder, a second folder that stands for the user's other
// files, the choices handed to the window and the warnings it raised. init() resets these before
// each test. Dialogs are replaced by functions that answer at once, so no test waits for a user.
// This book text feeds most tests: it names two pictures, of which only the first has an image at
// the start.
const std::string kBook = "_CHA\r\n_TIL The Lamp\r\n_PIC Lamp\r\nIt was lit.\r\n_PIC sea\r\n";

// White with a black square in the top left corner.
QImage Marked(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A quarter of each side is black: 80 x 50 pixels of a 320 x 200 image, 16 x 16 of a 64 x 64
    // one. The sharp corner lets a test find the image's edge in a scaled preview.
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w / 4; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

QImage GreyRamp()
{
    // The TI-89 screen's own size, so no scaling mixes the rows. Row y has grey 255 - 2y, from 255
    // at the top down to 57 at the bottom.
    QImage image(160, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            image.setPixel(x, y, qRgb(255 - y * 2, 255 - y * 2, 255 - y * 2));
    return image;
}

bool IsBlack(const QImage& image, int x, int y)
{
    // Well below mid grey, so the preview's grey outline counts as neither black nor white.
    return qGray(image.pixel(x, y)) < 64;
}

}  // namespace

// The folder members are created once and last for the whole run; init() puts their contents back.
// The dialog functions capture this object, so it has to outlive the windows it opens.
class PicturesWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Holds just photo.JPG, so pointing the window here makes both of the book's pictures missing.
    QTemporaryDir elsewhere_;
    // The window writes the chosen folder back into this, and tests read it to see what was kept
    // for the run; clearing it stands for starting the program again.
    PictureChoices choices_;
    QStringList warnings_;

    // The dithering kept beside picture `name`; Auto when it has none.
    fmt::Dither KeptDither(const QString& name)
    {
        // The size passed is the TI-89 screen, so this helper suits windows opened for that model.
        const fmt::SidecarRead kept = fmt::ReadSidecar(dir_.path(), name, QSize(160, 100));
        return kept.choice ? kept.choice->dither : fmt::Dither::Auto;
    }

    // Opens a shown window on dir_ with no parent, so the caller owns it and holds it in a
    // unique_ptr. The dialogs are swapped in before show(), so nothing can open a real one.
    // Warnings are collected, which lets a test assert that there were none.
    PicturesWindow* Open(const std::string& codes, fmt::CalcModel model = fmt::CalcModel::TI89)
    {
        auto* w = new PicturesWindow(nullptr, codes, model, dir_.path(), choices_);
        PicturesWindow::Dialogs d;
        d.chooseFolder = [this](QWidget*, const QString&) { return elsewhere_.path(); };
        d.chooseImage = [this](QWidget*, const QString&) {
            return elsewhere_.filePath(QStringLiteral("photo.JPG"));
        };
        d.warn = [this](QWidget*, const QString& text) { warnings_ << text; };
        w->SetDialogs(d);
        w->show();
        return w;
    }

private slots:
    void init()
    {
        choices_ = {};
        warnings_.clear();
        // Also removes the settings files kept beside the pictures and any image copied in, which
        // would otherwise change the next test's sizes and states.
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.filePath(name));
        // Upper case on disk while the book says "Lamp" and the list shows "lamp": the match
        // between name and file has to ignore case.
        QVERIFY(Marked(320, 200).save(dir_.filePath(QStringLiteral("LAMP.png"))));
        // Written again each time because replaceImageTakesTheOldFilesPlace() overwrites it with a
        // smaller image.
        QVERIFY(Marked(64, 64).save(elsewhere_.filePath(QStringLiteral("photo.JPG"))));
    }

    void listsEachPictureWithItsState()
    {
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        QTableWidget* list = w->pictureList;
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("lamp"));
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("LAMP.png"));
        // 320 x 200 fits the TI-89 screen as 160 x 100: 20 bytes a row, 6 + 1 around them.
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(QLocale().toString(2007)));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("sea"));
        QCOMPARE(list->item(1, 1)->text(), QStringLiteral("missing"));
        QCOMPARE(list->item(1, 2)->text(), QString());
        QCOMPARE(w->folderField->text(), QDir::toNativeSeparators(dir_.path()));
    }

    void invalidNameIsNamedBesideTheList()
    {
        // The second name has ten letters, over the eight a calculator variable name may have. It
        // gets no row, but the note gives its line so the user can find it.
        std::unique_ptr<PicturesWindow> w(Open("_PIC lamp\r\n_PIC lighthouse\r\n"));
        QCOMPARE(w->pictureList->rowCount(), 1);
        QVERIFY2(w->previewNote->text().contains(QStringLiteral("Line 2: \"lighthouse\"")),
            qPrintable(w->previewNote->text()));
    }

    void previewIsTheCalculatorScreenInBlocks_data()
    {
        // The enum travels as an int, which needs no metatype of its own; the test casts it back.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("TI-89") << int(fmt::CalcModel::TI89) << 3 << QSize(160, 100);
        QTest::newRow("TI-92+") << int(fmt::CalcModel::TI92Plus) << 2 << QSize(240, 128);
    }
    void previewIsTheCalculatorScreenInBlocks()
    {
        QFETCH(int, model);
        QFETCH(int, scale);
        QFETCH(QSize, screen);
        std::unique_ptr<PicturesWindow> w(Open(kBook, fmt::CalcModel(model)));
        w->pictureList->selectRow(0);
        const QImage preview = w->PreviewImage();
        // The screen in blocks plus a one-pixel outline on each side: 160 x 100 at 3 gives 482 x
        // 302, 240 x 128 at 2 gives 482 x 258.
        QCOMPARE(preview.size(), screen * scale + QSize(2, 2));
        // The outline, then the picture's dark corner as whole blocks from the top left.
        QVERIFY(!IsBlack(preview, 0, 0) && qGray(preview.pixel(0, 0)) < 255);
        const QSize picture = fmt::FitSize({320, 200}, screen);
        // 320 x 200 fills the TI-89 screen at 160 x 100, so the corner is 40 wide. On 240 x 128
        // the height is the limit and the picture is about 205 wide, which gives 51.
        const int dark = picture.width() / 4;  // the black square's side in calculator pixels
        for (int i = 0; i < scale; ++i) {
            QVERIFY(IsBlack(preview, 1 + i, 1 + i));
            // Calculator column c covers preview pixels 1 + c * scale to (c + 1) * scale. The last
            // dark column on the TI-89 is 39, so these are pixels 120, 119 and 118.
            QVERIFY(IsBlack(preview, dark * scale - i, 1));
            // Looks at column dark + 1, leaving out column dark itself. On the TI-92+ the source
            // edge falls at about 51.2, so the column next to it may be a mix.
            QVERIFY(!IsBlack(preview, (dark + 1) * scale + 1 + i, 1));
        }
        // Outside the picture the screen stays white.
        QVERIFY(!IsBlack(preview, preview.width() - 2, preview.height() - 2));
        QVERIFY(w->previewNote->text().contains(
            QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    }

    void previewFollowsTheDithering()
    {
        QVERIFY(GreyRamp().save(dir_.filePath(QStringLiteral("lamp.png"))));
        QFile::remove(dir_.filePath(QStringLiteral("LAMP.png")));
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        w->pictureList->selectRow(0);
        // Picked by the stored enum value, not by position, so reordering the choices does not
        // break the test.
        w->ditherChoice->setCurrentIndex(w->ditherChoice->findData(int(fmt::Dither::Threshold)));
        const QImage threshold = w->PreviewImage();
        // The choice must already be on disk when the index change returns; there is no save step.
        QCOMPARE(KeptDither(QStringLiteral("lamp")), fmt::Dither::Threshold);
        w->ditherChoice->setCurrentIndex(w->ditherChoice->findData(int(fmt::Dither::Diffuse)));
        const QImage diffuse = w->PreviewImage();
        QCOMPARE(KeptDither(QStringLiteral("lamp")), fmt::Dither::Diffuse);
        QVERIFY(threshold != diffuse);
        // A threshold leaves the middle row one colour; diffusion mixes it.
        const int y = 1 + 50 * 3 + 1;
        int thresholdBlack = 0, diffuseBlack = 0;
        // One sample per calculator column: 160 steps of 3 pixels, starting just inside the
        // outline. The row sampled is the middle line of block row 50.
        for (int x = 1; x < 481; x += 3) {
            thresholdBlack += IsBlack(threshold, x, y);
            diffuseBlack += IsBlack(diffuse, x, y);
        }
        // Row 50 has one grey, 155, so a threshold turns it all black or all white.
        QVERIFY(thresholdBlack == 0 || thresholdBlack == 160);
        // Grey 155 is about 100 / 255 black, so near 63 of the 160 columns are expected. The wide
        // range allows for different ways of spreading the error.
        QVERIFY2(diffuseBlack > 30 && diffuseBlack < 130, qPrintable(QString::number(diffuseBlack)));
    }

    void pictureSizeChangesTheSizeOnTheCalculator()
    {
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        w->pictureList->selectRow(0);
        // Setting the value sends the same change signal as a user's edit, so the list and the
        // kept file are updated before the next line.
        w->boxWidth->setValue(80);
        // 320 x 200 into 80 x 100: 80 x 50, 10 bytes a row.
        QCOMPARE(w->pictureList->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(507));
        const fmt::SidecarRead kept = fmt::ReadSidecar(dir_.path(), QStringLiteral("lamp"), QSize(160, 100));
        QVERIFY(kept.choice);
        // Only the width was changed; the height stays at the full 100 even though the fitted
        // picture is just 50 high.
        QCOMPARE(kept.choice->box, QSize(80, 100));
        // The book's settings, and so every other picture's, are left as they were.
        QCOMPARE(choices_.Settings(fmt::CalcModel::TI89).box, QSize(160, 100));
    }

    // Each picture keeps its own size and dithering: set on one row, the other row keeps the
    // book's; closed and opened again on the same folder, the window shows them as they were.
    void eachPictureKeepsItsSettingsAcrossSessions()
    {
        // Without a file of its own the second picture would be "missing" and have no size to
        // compare.
        QVERIFY(Marked(320, 200).save(dir_.filePath(QStringLiteral("sea.png"))));
        {
            std::unique_ptr<PicturesWindow> w(Open(kBook));
            w->pictureList->selectRow(1);
            w->boxWidth->setValue(80);
            w->boxHeight->setValue(60);
            w->ditherChoice->setCurrentIndex(w->ditherChoice->findData(int(fmt::Dither::ThinLines)));
            // The width is the tighter limit: 320 x 200 into 80 x 60 gives 80 x 50, the same 10 *
            // 50 + 7 bytes as with a box 100 high.
            QCOMPARE(w->pictureList->item(1, 2)->text(), QStringLiteral("%1 bytes").arg(507));
            w->pictureList->selectRow(0);
            // Selecting the other row must load that row's values into the controls without
            // writing the previous row's values to it.
            QCOMPARE(w->boxWidth->value(), 160);
            QCOMPARE(w->boxHeight->value(), 100);
            QCOMPARE(w->ditherChoice->currentData().toInt(), int(fmt::Dither::Auto));
            QCOMPARE(
                w->pictureList->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(QLocale().toString(2007)));
        }               // the window goes
        choices_ = {};  // a new session: nothing but the files beside the book
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        QCOMPARE(
            w->pictureList->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(QLocale().toString(2007)));
        QCOMPARE(w->pictureList->item(1, 2)->text(), QStringLiteral("%1 bytes").arg(507));
        w->pictureList->selectRow(1);
        QCOMPARE(w->boxWidth->value(), 80);
        QCOMPARE(w->boxHeight->value(), 60);
        QCOMPARE(w->ditherChoice->currentData().toInt(), int(fmt::Dither::ThinLines));
        // The note gives the fitted size, 80 x 50, while the boxes above keep the limits that were
        // set, 80 x 60.
        QVERIFY(w->previewNote->text().startsWith(QStringLiteral("80 x 50")));
        w->pictureList->selectRow(0);
        QCOMPARE(w->boxWidth->value(), 160);
        QCOMPARE(w->ditherChoice->currentData().toInt(), int(fmt::Dither::Auto));
    }

    // A sidecar that is no sidecar is not taken, and the preview says why.
    void garbageSidecarIsIgnoredAndNamed()
    {
        QFile garbage(fmt::SidecarPath(dir_.path(), QStringLiteral("lamp")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The size alone is enough for the refusal, as the "larger than" message below shows; the
        // bytes themselves are not what it complains about.
        garbage.write(QByteArray(5000, '\xff'));
        garbage.close();
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        w->pictureList->selectRow(0);
        // The settings fall back to the full screen, as if there were no settings file.
        QCOMPARE(w->boxWidth->value(), 160);
        QCOMPARE(
            w->pictureList->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(QLocale().toString(2007)));
        QVERIFY2(w->previewNote->text().contains(QStringLiteral("lamp.gdxpic is ignored: larger than")),
            qPrintable(w->previewNote->text()));
    }

    void chooseImageCopiesItUnderThePicturesName()
    {
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        w->pictureList->selectRow(1);
        QVERIFY(w->chooseImageButton->isEnabled());
        // The button's caption depends on the row: "Choose" while the picture has no file,
        // "Replace" once it has one.
        QCOMPARE(w->chooseImageButton->text(), QStringLiteral("Choose &Image..."));
        QTest::mouseClick(w->chooseImageButton, Qt::LeftButton);
        // The copy takes its base name from the picture and its suffix from the chosen file, in
        // lower case: photo.JPG becomes sea.jpg.
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("sea.jpg"))));
        QCOMPARE(w->pictureList->item(1, 1)->text(), QStringLiteral("sea.jpg"));
        QVERIFY(!w->PreviewImage().isNull());
        QCOMPARE(warnings_, QStringList());
    }

    // A picture that has its file is offered a new image, which takes the old one's place
    // even when its suffix differs; and again over a file of the same name.
    void replaceImageTakesTheOldFilesPlace()
    {
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        w->pictureList->selectRow(0);
        QVERIFY(w->chooseImageButton->isEnabled());
        QCOMPARE(w->chooseImageButton->text(), QStringLiteral("Replace &Image..."));
        QTest::mouseClick(w->chooseImageButton, Qt::LeftButton);
        QCOMPARE(warnings_, QStringList());
        // The old file has another suffix, so the copy does not overwrite it. It must be removed,
        // or two files would answer to the name lamp.
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("LAMP.png"))));
        QCOMPARE(w->pictureList->item(0, 1)->text(), QStringLiteral("lamp.jpg"));
        // 64 x 64 fits the screen as it is: 8 bytes a row.
        QCOMPARE(w->pictureList->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(8 * 64 + 7));
        // A smaller image behind the same path, so the second copy lands on the existing lamp.jpg.
        // The size falling from 519 to 135 bytes shows that the new content was taken.
        QVERIFY(Marked(32, 32).save(elsewhere_.filePath(QStringLiteral("photo.JPG"))));
        QTest::mouseClick(w->chooseImageButton, Qt::LeftButton);
        QCOMPARE(warnings_, QStringList());
        QCOMPARE(w->pictureList->item(0, 2)->text(), QStringLiteral("%1 bytes").arg(4 * 32 + 7));
    }

    void chooseFolderLooksThereForThisRun()
    {
        std::unique_ptr<PicturesWindow> w(Open(kBook));
        QTest::mouseClick(w->chooseFolderButton, Qt::LeftButton);
        QCOMPARE(choices_.folder, elsewhere_.path());
        QCOMPARE(w->folderField->text(), QDir::toNativeSeparators(elsewhere_.path()));
        // The list is read again from the new folder at once, and that folder has no file named
        // lamp.
        QCOMPARE(w->pictureList->item(0, 1)->text(), QStringLiteral("missing"));
    }

    // Escape closes the window; the Processed Text window it came from is in front again.
    void escapeCloses()
    {
        MainWindow main;
        main.SetEditor(kBook);
        ProcessRun(main.form());
        Form2* form2 = CurrentForm2();
        QVERIFY(form2);
        form2->pictures->trigger();
        // A guarded pointer, because closing may delete the window; it then turns null and the
        // check after the key press accepts either gone or hidden.
        QPointer<PicturesWindow> pictures = form2->findChild<PicturesWindow*>();
        QVERIFY(pictures);
        // A window of its own, with no owner the window system knows of: shown, it may
        // not be made active on every platform; the key goes straight to the list.
        QVERIFY(QTest::qWaitForWindowExposed(pictures));
        QTest::keyClick(pictures->pictureList, Qt::Key_Escape);
        QVERIFY(!pictures || !pictures->isVisible());
        // Polled, because the window system hands activation back some time after the close.
        QTRY_COMPARE(QApplication::activeWindow(), form2);
    }

    void exportNamesWhatIsMissingBeforeAskingAnything()
    {
        MainWindow main;
        main.SetEditor(kBook);
        ProcessRun(main.form());
        Form2* form2 = CurrentForm2();
        QVERIFY(form2);
        FakeDialogs dialogs;
        // The path has no suffix; the exported file is looked for below as "lamp book.89g".
        dialogs.savePaths = {dir_.filePath(QStringLiteral("lamp book"))};
        dialogs.names = {QStringLiteral("book")};
        form2->SetDialogs(dialogs.Make());
        // The pictures are in dir_: the Pictures window points Export there.
        form2->pictures->trigger();
        auto* pictures = form2->findChild<PicturesWindow*>();
        QVERIFY(pictures);
        PicturesWindow::Dialogs d;
        d.chooseFolder = [this](QWidget*, const QString&) { return dir_.path(); };
        d.chooseImage = [](QWidget*, const QString&) { return QString(); };
        d.warn = [](QWidget*, const QString&) {};
        pictures->SetDialogs(d);
        // Changes the folder through the window's own button, since the two windows share that
        // choice and the export reads it.
        QTest::mouseClick(pictures->chooseFolderButton, Qt::LeftButton);

        form2->exportCalc->trigger();
        // No filter recorded means no file dialog was opened: the missing picture stops the export
        // before the user is asked for a path.
        QCOMPARE(dialogs.fileDialogFilters, QStringList());
        QCOMPARE(dialogs.warnings.size(), 1);
        // The book's fifth line is "_PIC sea", so the warning points at the place in the text, not
        // just at the name.
        QVERIFY2(
            dialogs.warnings[0].contains(QStringLiteral("sea (line 5)")), qPrintable(dialogs.warnings[0]));
        QVERIFY(QDir(dir_.path()).entryList({QStringLiteral("*.89g")}).isEmpty());

        // The missing file is added while both windows stay open, so the second export has to look
        // at the folder again and not rely on what it found before.
        QVERIFY(Marked(30, 30).save(dir_.filePath(QStringLiteral("sea.bmp"))));
        form2->exportCalc->trigger();
        QCOMPARE(dialogs.fileDialogFilters, QStringList {QStringLiteral("TI-89 group (*.89g)")});
        // Still the one warning from the first try; the second export added none.
        QCOMPARE(dialogs.warnings.size(), 1);
        const QString path = dir_.filePath(QStringLiteral("lamp book.89g"));
        // The library has to be initialised before its other calls. Reading the group back with it
        // checks the file independently of the status message.
        tifiles_library_init();
        FileContent* content = tifiles_content_create_regular(CALC_TI89);
        QCOMPARE(tifiles_file_read_regular(QFile::encodeName(path).constData(), content), 0);
        QCOMPARE(content->num_entries, 3u);
        const char* names[] = {"book", "lamp", "sea"};
        // In the same order as the names: the text first, then the two pictures, which share one
        // type.
        const std::uint8_t types[] = {0x0B, 0x10, 0x10};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(QByteArray(content->entries[i]->name), QByteArray(names[i]));
            QCOMPARE(content->entries[i]->type, types[i]);
        }
        // sea.bmp is 30 x 30: kept at its size, 4 bytes a row.
        QCOMPARE(content->entries[2]->size, 4u * 30 + 7);
        tifiles_content_delete_regular(content);
        // Both values go into a single arg() call, which fills the places in one pass, so a
        // percent sign in the temporary path cannot be taken for the next placeholder.
        QCOMPARE(form2->statusBar()->currentMessage(),
            QStringLiteral("Exported %1: 1 text, 2 pictures, %2 bytes")
                .arg(QDir::toNativeSeparators(path), QLocale().toString(QFileInfo(path).size())));
    }
};

}  // namespace gdx::ui::test

// The application object must exist before any widget is made, and it outlives the fixture, whose
// temporary folders are removed when it is destroyed. The exit code is the number of failed tests,
// 0 when all pass.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gdx::ui::test::PicturesWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pictures_window_test.moc"
