// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/about/fake_registry.h"
#include "ui/main/Form1.h"
#include "ui/shared/files/app_state.h"
#include "ui/about/frmAbout.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using gdx::ui::Form1;
using gdx::ui::frmAbout;

namespace {

// Drives a real main window and checks the About box as a user meets it: opened from the menu,
// read, closed, painted and asked for system information. QtTest runs init and cleanup around each
// test and each data row, so a fresh Form1 is there every time. The tests open the box with
// ChooseAbout and reach its controls by object name with Control. Closed boxes may linger as
// children of the window until FlushDeletes delivers their pending deletes, so the tests that
// count boxes or expect one gone call it first or look at visibility.
const QString kDescription =
    QStringLiteral("For use with Glimmerdex version 2.1 (or higher).\n\n"
                   "Use this program to accelerate creation of your Glimmerdex Text Files. Once typed-up, "
                   "click PROCESS, copy the text to the clipboard and paste it into a data file in "
                   "'GraphLink (c) TI'");
const QString kDisclaimer =
    QStringLiteral("Do not use the Processed text files with Glimmerdex 2.0. New features won't work with "
                   "the older version. When Distributing Glimmerdex Text Files, be sure to mention what "
                   "Glimmerdex version to be used for reading.");

// Chooses About in the main window's menu bar, as the user does.
frmAbout* ChooseAbout(Form1& form1)
{
    // The action is found by object name at any depth; null goes back to the caller, whose check
    // then fails the test.
    auto* about = form1.findChild<QAction*>(QStringLiteral("about"));
    if (about == nullptr)
        return nullptr;
    // Slots connected directly run inside trigger, so the box can be looked for on the next line
    // without waiting.
    about->trigger();
    // A box that was closed but not yet deleted is still a child of the window, so visibility
    // decides which one is current.
    for (frmAbout* box : form1.findChildren<frmAbout*>())
        if (box->isVisible())
            return box;
    return nullptr;
}

template <typename T>
T* Control(QWidget* box, const char* name)
{
    // Both the type and the object name must match, otherwise the result is null.
    return box->findChild<T*>(QString::fromLatin1(name));
}

// Lets the boxes that were closed really go.
void FlushDeletes()
{
    // Naming the event type makes Qt deliver pending deleteLater calls at once; the null receiver
    // means those of every object. Without it they would wait for control to return to an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithCaptionTitleAndTexts();
    void aboutAgainShowsSameBoxWithTextsSetAnew();
    void unloadGivesEditorFocus_data();
    void unloadGivesEditorFocus();
    void fixedDialogAtItsScreenPlace();
    void iconAndEtchedSeparatorArePainted_data();
    void iconAndEtchedSeparatorArePainted();
    void labelsHoldTheirWholeText_data();
    void labelsHoldTheirWholeText();
    void systemInfoFailureKeepsBoxOpen();

private:
    std::unique_ptr<Form1> form1_;
};

void AboutBoxTest::init()
{
    form1_ = std::make_unique<Form1>();
    form1_->show();
    // Waits until the window is really on screen, since the tests go on to use focus, position and
    // painting.
    QVERIFY(QTest::qWaitForWindowExposed(form1_.get()));
}

void AboutBoxTest::cleanup()
{
    // The window goes first and takes its child boxes along; the flush then drains what is left,
    // so nothing spills over into the next test.
    form1_.reset();
    FlushDeletes();
}

void AboutBoxTest::opensWithCaptionTitleAndTexts()
{
    frmAbout* box = ChooseAbout(*form1_);
    QVERIFY(box != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(!box->isModal());
    QCOMPARE(box->windowTitle(), QStringLiteral("About GlimmerdexEditor"));
    QVERIFY(!gdx::ui::ProgramTitle.isEmpty());
    // With an empty title, or one equal to the application's name, the label check below could
    // pass without the label showing ProgramTitle.
    QVERIFY(gdx::ui::ProgramTitle != QStringLiteral("GlimmerdexEditor"));
    QCOMPARE(Control<QLabel>(box, "lblTitle")->text(), gdx::ui::ProgramTitle);
    QCOMPARE(Control<QLabel>(box, "lblDescription")->text(), kDescription);
    QCOMPARE(Control<QLabel>(box, "lblDisclaimer")->text(), kDisclaimer);
    auto* cmdOK = Control<QPushButton>(box, "cmdOK");
    QCOMPARE(cmdOK->text(), QStringLiteral("OK"));
    QVERIFY(cmdOK->isDefault());
    // The box's own focusWidget names its focus child even while the box is not the active window.
    QCOMPARE(box->focusWidget(), cmdOK);
    QCOMPARE(Control<QPushButton>(box, "cmdSysInfo")->text(), QStringLiteral("&System Info..."));
}

void AboutBoxTest::aboutAgainShowsSameBoxWithTextsSetAnew()
{
    // ProgramTitle is shared by the whole program. It is put back before the first comparison of
    // the results, because a failing QCOMPARE leaves the function at once and would carry the
    // changed title into later tests.
    const QString savedTitle = gdx::ui::ProgramTitle;
    frmAbout* first = ChooseAbout(*form1_);
    QVERIFY(first != nullptr);
    // Spoils the text by hand, so that finding it correct later proves that choosing About set it
    // again.
    Control<QLabel>(first, "lblDescription")->setText(QStringLiteral("scribbled"));
    gdx::ui::ProgramTitle = QStringLiteral("Another Title");

    frmAbout* second = ChooseAbout(*form1_);
    const QString shownTitle = Control<QLabel>(second, "lblTitle")->text();
    gdx::ui::ProgramTitle = savedTitle;

    QCOMPARE(second, first);
    // Exactly one child shows that the second choice did not build another box, not even a hidden
    // one.
    QCOMPARE(form1_->findChildren<frmAbout*>().size(), 1);
    QVERIFY(second->isVisible());
    QCOMPARE(shownTitle, QStringLiteral("Another Title"));
    QCOMPARE(Control<QLabel>(second, "lblDescription")->text(), kDescription);
}

void AboutBoxTest::unloadGivesEditorFocus_data()
{
    // The number picks the case in the test's switch.
    QTest::addColumn<int>("way");
    QTest::newRow("OK button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("Enter presses the default button") << 2;
    QTest::newRow("close box") << 3;
}

// Every way out unloads the box and puts the author back in the editor; About then loads
// a fresh box.
void AboutBoxTest::unloadGivesEditorFocus()
{
    QFETCH(int, way);
    auto* text1 = form1_->findChild<QWidget*>(QStringLiteral("Text1"));
    QVERIFY(text1 != nullptr);
    // Focus elsewhere in the main window, so that only the box can put it in the editor.
    auto* elsewhere = form1_->findChild<QPushButton*>();
    QVERIFY(elsewhere != nullptr);
    elsewhere->setFocus();
    // focusWidget of a window remembers its focus child even when another window is active, so
    // this holds before and after the box is shown.
    QCOMPARE(form1_->focusWidget(), elsewhere);

    // QPointer turns null when its object is deleted, which lets the test see below that the box
    // is gone.
    QPointer<frmAbout> box = ChooseAbout(*form1_);
    QVERIFY(box);
    // The box must have become active first, so that leaving it is a real change of focus.
    QVERIFY(QTest::qWaitForWindowActive(box));
    auto* cmdOK = Control<QPushButton>(box, "cmdOK");
    switch (way) {
    case 0:
        QTest::mouseClick(cmdOK, Qt::LeftButton);
        break;
    case 1:
        // The key goes to the focused control, as from a real keyboard, and reaches the dialog
        // from there.
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        break;
    case 2:
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        break;
    case 3:
        box->close();
        break;
    }
    // Checked right after closing, with no waiting: the editor must already be the window's focus
    // child.
    QCOMPARE(form1_->focusWidget(), text1);

    // About at once, before the closed box is gone, must not show that box again.
    QPointer<frmAbout> again = ChooseAbout(*form1_);
    QVERIFY(again);
    QVERIFY(again != box);
    QVERIFY(again->isVisible());
    FlushDeletes();
    // The closed box goes away only through a posted delete, so the flush must come before this
    // check and the count of one.
    QVERIFY(box.isNull());
    QCOMPARE(form1_->findChildren<frmAbout*>().size(), 1);

    again->close();
    FlushDeletes();
    QVERIFY(again.isNull());
    // The application's focus widget depends on the window system activating the main window,
    // which takes time, so this comparison is retried.
    QTRY_COMPARE(QApplication::focusWidget(), text1);
}

// A fixed dialog of the main window (so no taskbar entry), without minimize or maximize,
// whose inside opens at a set place on the screen.
void AboutBoxTest::fixedDialogAtItsScreenPlace()
{
    frmAbout* box = ChooseAbout(*form1_);
    QVERIFY(box != nullptr);
    QCOMPARE(box->parentWidget(), form1_.get());
    QCOMPARE(box->windowType(), Qt::Dialog);
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes are what make the dialog fixed.
    QCOMPARE(box->minimumSize(), QSize(382, 237));
    QCOMPARE(box->maximumSize(), QSize(382, 237));
    // The place is relative to the window's screen, whose corner need not be zero. With a screen
    // starting at (1920, 0) the box is expected at (2076, 129). geometry() leaves out the window
    // frame, so this is the inside of the box.
    const QPoint origin = form1_->screen()->geometry().topLeft();
    QCOMPARE(box->geometry(), QRect(origin + QPoint(156, 129), QSize(382, 237)));
}

void AboutBoxTest::iconAndEtchedSeparatorArePainted_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the desktop's palette") << QPalette();
    QPalette dark(QColor(40, 40, 40));  // a dark desktop: every role derived from a dark window
    // Light and Dark are set by hand to stay distinct while both remain dark.
    dark.setColor(QPalette::Light, QColor(70, 70, 70));
    dark.setColor(QPalette::Dark, QColor(20, 20, 20));
    QTest::newRow("a dark palette") << dark;
}

// The separator is etched in the palette's own shades, so that a dark desktop gets no
// bright rule across the box.
void AboutBoxTest::iconAndEtchedSeparatorArePainted()
{
    QFETCH(QPalette, palette);
    frmAbout* box = ChooseAbout(*form1_);
    QVERIFY(box != nullptr);
    // The box is already open here, so its separator has to follow a palette that changes later.
    box->setPalette(palette);
    const QPixmap icon = Control<QLabel>(box, "picIcon")->pixmap();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(gdx::ui::ProgramIcon().availableSizes().contains(QSize(32, 32)));

    // grab renders the box itself, so other windows on the screen cannot disturb the pixels. The
    // positions below are widget coordinates as long as the device pixel ratio is 1.
    const QImage shot = box->grab().toImage();
    const QRgb shade = box->palette().color(QPalette::Dark).rgb();
    const QRgb light = box->palette().color(QPalette::Light).rgb();
    // If both shades were equal, the pixel checks could not tell the lines apart.
    QVERIFY(shade != light);
    QCOMPARE(shot.pixel(6, 142), shade);  // the dark line's left end
    QCOMPARE(shot.pixel(200, 142), shade);
    QCOMPARE(shot.pixel(200, 143), light);  // two light rows right under it
    QCOMPARE(shot.pixel(200, 144), light);
    QVERIFY(shot.pixel(6, 143) != light);  // the light line starts further right
    QCOMPARE(shot.pixel(7, 143), light);
    // Asks the palette, not the row, so a desktop that is itself dark is checked in the first row
    // too.
    if (palette.color(QPalette::Window).lightness() < 128)
        QVERIFY2(shot.pixelColor(200, 143).lightness() < 128, "no bright rule on a dark box");
}

void AboutBoxTest::labelsHoldTheirWholeText_data()
{
    QTest::addColumn<QString>("label");
    // QtTest stores a plain string literal as a QString, which matches the column's type.
    QTest::newRow("title") << "lblTitle";
    QTest::newRow("description") << "lblDescription";
    QTest::newRow("disclaimer") << "lblDisclaimer";
}

// Text cut off at a label's bottom edge would hide part of the message.
void AboutBoxTest::labelsHoldTheirWholeText()
{
    QFETCH(QString, label);
    frmAbout* box = ChooseAbout(*form1_);
    QVERIFY(box != nullptr);
    auto* shown = box->findChild<QLabel*>(label);
    QVERIFY(shown != nullptr);
    // heightForWidth gives the height the text needs when laid out at the label's present width.
    QVERIFY2(shown->heightForWidth(shown->width()) <= shown->height(),
        qPrintable(QStringLiteral("needs %1 px, has %2")
                       .arg(shown->heightForWidth(shown->width()))
                       .arg(shown->height())));
}

void AboutBoxTest::systemInfoFailureKeepsBoxOpen()
{
    QPointer<frmAbout> box = ChooseAbout(*form1_);
    QVERIFY(box);
    QStringList messages, started;
    // The registry is empty, so no lookup can find a path. The starter would report success, which
    // means an unwanted start shows up in the list and not as a failure message.
    box->SetSysInfoPlatform(
        {std::make_shared<gdx::ui::test::FakeRegistry>(), [](const QString&) { return false; },
            [&](const QString& p) {
                started << p;
                return true;
            },
            [&](const QString& text) { messages << text; }});
    QTest::mouseClick(Control<QPushButton>(box, "cmdSysInfo"), Qt::LeftButton);
    // Had the click closed the box, its delete would happen here and the pointer below would be
    // null.
    FlushDeletes();
    QCOMPARE(messages, QStringList {QStringLiteral("System Information Is Unavailable At This Time")});
    QVERIFY(started.isEmpty());
    QVERIFY(box);
    QVERIFY(box->isVisible());
}

int RunAboutBoxTests(int argc, char** argv)
{
    // qExec returns the number of failed tests, which main adds up.
    AboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "about_box_test.moc"
