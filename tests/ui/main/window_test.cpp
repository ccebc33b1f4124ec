// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as designed: controls, places, captions, menus, focus, start-up state.
#include "form1_fixture.h"
#include "core/commands/palette_codes.h"
#include "formats/charset/charset.h"
#include "ui/shared/files/app_state.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// Checks the main window against fixed tables and values: where its controls sit, what they say,
// how Tab moves, and what the buttons and menu items change. Each test builds a fresh Window and
// finds controls by object name, so renaming a control breaks tests even when the window looks the
// same. Qt Test pairs a slot ending in _data with the slot of the same name without it and runs
// that slot once per row. TargetWidth and ProgramTitle live outside the window and survive from
// test to test, so a test that checks start-up values must clear them first.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void windowStartsAtItsLeastSizeCentred();
    void controlPlaces_data();
    void controlPlaces();
    void captionsAndTooltips_data();
    void captionsAndTooltips();
    void paletteButtons();
    void menus();
    void focusOrder();
    void targetCalculator();
    void wordWrapToggles();
    void fontSizeButtons_data();
    void fontSizeButtons();
    void processAndAboutOpenTheirWindows();
};

void WindowTest::startUpState()
{
    // Cleared before the window is built, so the 160 and the title checked below can only have
    // been set by this start-up, not left over from an earlier test.
    TargetWidth = 0;
    ProgramTitle.clear();
    Window w;
    w.form->show();
    // The application reports a focus widget only while one of its windows is active, so the focus
    // check has to wait for activation, not just for the window to appear.
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    QCOMPARE(QApplication::focusWidget(), w.Find("Option1"));
    QVERIFY(w.Find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!w.Find<QRadioButton>("Option2")->isChecked());
    QCOMPARE(TargetWidth, 160);
    QVERIFY(w.form->WordWrapChecked());
    QCOMPARE(w.form->EditorFontSize(), 9.0);
    QCOMPARE(w.Find<QGroupBox>("Frame6")->title(), QStringLiteral("Text Size (9)"));
    QCOMPARE(ProgramTitle, QStringLiteral("Glimmerdex Information Sizer 2.0 by Quorvane"));
    QVERIFY(w.form->EditorCodes().empty());
    QVERIFY(!w.Text1()->document()->isModified());
}

void WindowTest::windowStartsAtItsLeastSizeCentred()
{
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Glimmerdex Information Sizer"));
    QCOMPARE(w.form->centralWidget()->size(), QSize(562, 371));
    // Opens at the design's size, the least it takes; it may grow and maximize.
    QCOMPARE(w.form->size(), w.form->minimumSize());
    QCOMPARE(w.form->centralWidget()->minimumSize(), QSize(562, 371));
    // QWIDGETSIZE_MAX is Qt's default for a widget with no upper limit, so this fails as soon as a
    // fixed or maximum size is set on the form.
    QCOMPARE(w.form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(w.form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.form->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QPoint screenCentre = w.form->screen()->availableGeometry().center();
    // manhattanLength adds the horizontal and vertical distances, so one pixel off on both axes
    // still passes; that leaves room for rounding when an odd size is halved. The centre is that
    // of the available area, which leaves out panels and task bars.
    QVERIFY2((w.form->geometry().center() - screenCentre).manhattanLength() <= 2,
        "the window opens centred on the screen");
}

// Places in twips as designed; one pixel is 15 twips.
void WindowTest::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    const QString client = QStringLiteral("client");
    // The control's name doubles as the row's tag, so a failure report names the control.
    auto row = [](const char* name, const QString& parent, QRect twips) {
        QTest::newRow(name) << QString::fromLatin1(name) << parent << twips;
    };
    row("Frame4", client, {0, 120, 1215, 615});
    row("Command4", "Frame4", {240, 240, 735, 255});
    row("Frame2", client, {1320, 120, 3975, 615});
    row("Label7", "Frame2", {120, 240, 495, 255});
    row("Text6", "Frame2", {600, 240, 2415, 285});
    row("Command2", "Frame2", {3120, 240, 735, 255});
    row("Frame3", client, {5400, 120, 3015, 615});
    row("Label8", "Frame3", {120, 240, 495, 255});
    row("Text7", "Frame3", {720, 240, 1215, 285});
    row("Command3", "Frame3", {2040, 240, 855, 255});
    row("Text1", client, {0, 840, 8415, 2535});
    row("Frame6", client, {0, 3480, 1575, 615});
    row("Command7", "Frame6", {120, 240, 615, 255});
    row("Command6", "Frame6", {840, 240, 615, 255});
    // The one x here that is not a multiple of 15: 3248 / 15 is 216.53, which rounds to pixel 217.
    row("Command1", client, {3248, 3600, 1935, 375});
    row("Frame1", client, {6120, 3480, 2295, 615});
    row("Option1", "Frame1", {240, 240, 735, 255});
    row("Option2", "Frame1", {1200, 240, 855, 255});
    row("Frame5", client, {0, 4200, 8415, 1335});
}

void WindowTest::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    Window w;
    QWidget* control = w.form->findChild<QWidget*>(name);
    QVERIFY(control);
    // Places are relative to the parent, so the parent is checked first: the same numbers inside
    // another frame would put the control somewhere else.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // Position and size are rounded separately, not the right and bottom edges. Command4 at {240,
    // 240, 735, 255} becomes x 16, y 16, 49 wide and 17 high.
    const QRect expected(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0), qRound(twips.width() / 15.0),
        qRound(twips.height() / 15.0));
    QCOMPARE(control->geometry(), expected);
}

void WindowTest::captionsAndTooltips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    // Captions and tooltips are compared character for character, so the punctuation has to match
    // the form's text exactly.
    const QString sizeTip = QStringLiteral("change font size (doesn`t affect font within Glimmerdex!");
    const QString newLine = QStringLiteral("Command needs to be on a new line");
    auto row = [](const char* name, const char* caption, const QString& tip) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << tip;
    };
    // An empty tip means the control must have no tooltip; Qt counts a null and an empty string as
    // equal.
    row("Frame4", "Page Break", {});
    row("Command4", "Insert", newLine);
    row("Frame2", "Insert New Chapter", {});
    row("Label7", "Title", {});
    row("Text6", "", {});
    row("Command2", "Insert", QStringLiteral("Commands need to be on a new line"));
    row("Frame3", "Insert Picture", {});
    row("Label8", "Name", {});
    row("Text7", "", {});
    row("Command3", "Insert", newLine);
    row("Text1", "", QStringLiteral("Enter Text Here"));
    row("Frame6", "Text Size (9)", sizeTip);
    row("Command7", "-", sizeTip);
    row("Command6", "+", sizeTip);
    row("Command1", "PROCESS", QStringLiteral("Click here to Process Text"));
    row("Frame1", "Target Calculator", QStringLiteral("changes line sizes visible on the TI calculator"));
    row("Option1", "TI-89", {});
    row("Option2", "TI-92+", {});
    row("Frame5", "Special Characters", {});
}

// Reads the visible text of a control whatever its kind, trying one cast after another. Push
// buttons and radio buttons are both caught by the QAbstractButton cast. A kind not handled here
// yields a marker text instead of an empty string, so it cannot pass by accident in a row that
// expects an empty caption, such as Text6.
static QString CaptionOf(QWidget* control)
{
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return field->text();
    if (auto* editor = qobject_cast<CalcTextEdit*>(control))
        return editor->toPlainText();
    return QStringLiteral("<no caption>");
}

void WindowTest::captionsAndTooltips()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    Window w;
    QWidget* control = w.form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(CaptionOf(control), caption);
    QCOMPARE(control->toolTip(), tooltip);
}

void WindowTest::paletteButtons()
{
    Window w;
    const auto buttons = w.Palette();
    QCOMPARE(buttons.size(), std::size_t(64));
    // First index of each row, with the total as the closing entry, so row r runs from rowStart[r]
    // up to but not including rowStart[r + 1]: 23, 23 and 18 buttons.
    const int rowStart[] = {0, 23, 46, 64};
    for (int row = 0; row < 3; ++row) {
        for (int i = rowStart[row]; i < rowStart[row + 1]; ++i) {
            QPushButton* button = buttons[std::size_t(i)];
            const int column = i - rowStart[row];
            // The Index property has to match the button's place in the list, because the code and
            // the position expected below are both worked out from that place.
            QCOMPARE(button->property("Index").toInt(), i);
            QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("Frame5"));
            // Buttons are 17 pixels square on a 24-pixel grid. Index 25 is row 1, column 2, so it
            // sits at x 8 + 2 * 24 = 56 and y 16 + 24 = 40.
            QCOMPARE(button->geometry(), QRect(8 + column * 24, 16 + row * 24, 17, 17));
            // The code is a single calculator byte; the button must show what the charset
            // conversion makes of it, not the raw byte.
            QCOMPARE(
                button->text(), fmt::CodesToDisplay(std::string(1, char(SpecialCharCodes[std::size_t(i)]))));
            QCOMPARE(button->font().pointSizeF(), 9.75);
            QCOMPARE(button->toolTip(), button->accessibleName());
        }
    }
}

void WindowTest::menus()
{
    Window w;
    const QList<QAction*> top = w.form->menuBar()->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0]->text(), QStringLiteral("&File"));
    QCOMPARE(top[1]->text(), QStringLiteral("&Settings"));
    QCOMPARE(top[2]->text(), QStringLiteral("&About"));
    QCOMPARE(top[2]->objectName(), QStringLiteral("about"));
    QVERIFY2(!top[2]->menu(), "About acts when clicked; it opens no menu");

    QMenu* file = top[0]->menu();
    QCOMPARE(file->objectName(), QStringLiteral("file"));
    const QList<QAction*> items = file->actions();
    QCOMPARE(items.size(), 3);
    const char* names[] = {"load", "save", "quit"};
    const char* texts[] = {"&Open Text", "&Save Text", "&Quit"};
    const QKeySequence::StandardKey keys[] = {QKeySequence::Open, QKeySequence::Save, QKeySequence::Quit};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(items[i]->objectName(), QString::fromLatin1(names[i]));
        QCOMPARE(items[i]->text(), QString::fromLatin1(texts[i]));
        // Built from the standard key, so the expected shortcut follows the platform the test runs
        // on.
        QCOMPARE(items[i]->shortcut(), QKeySequence(keys[i]));
    }

    QMenu* settings = top[1]->menu();
    QCOMPARE(settings->objectName(), QStringLiteral("settings"));
    QCOMPARE(settings->actions().size(), 1);
    QAction* wrap = settings->actions().front();
    QCOMPARE(wrap->objectName(), QStringLiteral("wrap"));
    QCOMPARE(wrap->text(), QStringLiteral("&Word Wrap"));
    QVERIFY(wrap->isCheckable());
    QVERIFY(wrap->isChecked());
}

// Tab walks the controls in this order and comes back to the start.
void WindowTest::focusOrder()
{
    Window w;
    // The order is given as names: 8 controls, the 64 palette buttons, then 3 more, 75 stops in
    // all.
    QStringList expected = {
        "Option1", "Option2", "Command1", "Text6", "Command2", "Text7", "Command3", "Command4"};
    for (int i = 0; i < 64; ++i)
        expected << QStringLiteral("Command5[%1]").arg(i);
    expected << "Command6"
             << "Command7"
             << "Text1";

    // Palette buttons share one object name and differ by their Index property, so they are
    // written as "Command5[7]". A widget without that property gives an invalid QVariant and keeps
    // its plain name.
    auto nameOf = [](QWidget* widget) {
        const QVariant index = widget->property("Index");
        return index.isValid() ? QStringLiteral("%1[%2]").arg(widget->objectName()).arg(index.toInt())
                               : widget->objectName();
    };
    QStringList seen;
    QWidget* widget = w.Find("Option1");
    // The focus chain is a ring that also holds widgets Tab does not stop at, such as frames. The
    // walk starts at Option1, keeps the expected names that accept Tab, and ends on returning to
    // Option1. Stops with names outside the list are passed over, so this proves the relative
    // order and not that nothing else takes focus.
    do {
        // TabFocus is one bit of the focus policy, also set in StrongFocus and WheelFocus, so the
        // bit is tested instead of comparing the whole value.
        if (widget->focusPolicy() & Qt::TabFocus && expected.contains(nameOf(widget)))
            seen << nameOf(widget);
        widget = widget->nextInFocusChain();
    } while (widget != w.Find("Option1"));
    QCOMPARE(seen, expected);
}

void WindowTest::targetCalculator()
{
    Window w;
    w.form->show();
    auto* option1 = w.Find<QRadioButton>("Option1");
    auto* option2 = w.Find<QRadioButton>("Option2");
    QTest::mouseClick(option2, Qt::LeftButton);
    QCOMPARE(TargetWidth, 240);
    QVERIFY(!option1->isChecked());
    // Going back to the first option shows that the width follows each change and not just the
    // first.
    QTest::mouseClick(option1, Qt::LeftButton);
    QCOMPARE(TargetWidth, 160);
}

void WindowTest::wordWrapToggles()
{
    Window w;
    QAction* wrap = w.form->findChild<QAction*>(QStringLiteral("wrap"));
    wrap->trigger();
    QVERIFY(!w.form->WordWrapChecked());
    wrap->trigger();
    QVERIFY(w.form->WordWrapChecked());
}

// Each step is taken from the size the editor reports; "-" stops at 1 point.
void WindowTest::fontSizeButtons_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("caption");
    // 9 goes to 10, 11 and back to 10. After a click the frame's caption reads "Font Size ( 10)",
    // not the start-up wording "Text Size (9)".
    QTest::newRow("+ + -") << 9.0 << "++-" << 10.0 << "Font Size ( 10)";
    QTest::newRow("+ from 9.75") << 9.75 << "+" << 10.75 << "Font Size ( 10.75)";
    // More clicks than steps: 3, 2, 1, and the last two leave it at 1.
    QTest::newRow("- down to 1") << 3.0 << "----" << 1.0 << "Font Size ( 1)";
    QTest::newRow("- from 1.5 stops at 1") << 1.5 << "-" << 1.0 << "Font Size ( 1)";
    // 2.25 drops to 1.25, then stops at 1 instead of 0.25; the "+" counts from that 1 and gives 2,
    // so the lost fraction does not come back.
    QTest::newRow("- then + from 2.25") << 2.25 << "--+" << 2.0 << "Font Size ( 2)";
}

void WindowTest::fontSizeButtons()
{
    QFETCH(double, start);
    QFETCH(QString, clicks);
    QFETCH(double, size);
    QFETCH(QString, caption);
    Window w;
    w.form->show();
    QFont font = w.Text1()->font();
    font.setPointSizeF(start);
    // The font is set on the editor itself, past the form's buttons, so a handler that kept its
    // own size in a variable would step from the wrong number.
    w.Text1()->setFont(font);
    for (QChar click : clicks)
        QTest::mouseClick(w.Find<QPushButton>(click == u'+' ? "Command6" : "Command7"), Qt::LeftButton);
    QCOMPARE(w.form->EditorFontSize(), size);
    QCOMPARE(w.Find<QGroupBox>("Frame6")->title(), caption);
}

// Finds a shown top-level window by its full class name, namespace included; a subclass does not
// match. Hidden windows are skipped, so a window that was closed but not yet deleted counts as
// gone.
static QWidget* VisibleWindowOfClass(const char* className)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), className) == 0)
            return widget;
    return nullptr;
}

// PROCESS and About open the windows of their own; Quit closes them with the main window.
void WindowTest::processAndAboutOpenTheirWindows()
{
    Window w;
    w.form->show();
    w.Text1()->SetCodes("abc");
    QTest::mouseClick(w.Find<QPushButton>("Command1"), Qt::LeftButton);
    // Polls while events run, since the window need not be up when the click returns.
    QTRY_VERIFY(VisibleWindowOfClass("gdx::ui::Form2"));
    w.form->findChild<QAction*>(QStringLiteral("about"))->trigger();
    QTRY_VERIFY(VisibleWindowOfClass("gdx::ui::frmAbout"));
    w.form->findChild<QAction*>(QStringLiteral("quit"))->trigger();
    // Checked at once, without polling: the main window must be hidden by the time Quit's trigger
    // returns, while the other two are given time to go.
    QVERIFY(!w.form->isVisible());
    QTRY_VERIFY(!VisibleWindowOfClass("gdx::ui::Form2"));
    QTRY_VERIFY(!VisibleWindowOfClass("gdx::ui::frmAbout"));
}

}  // namespace

// The test class has internal linkage, so this function is how a runner elsewhere starts it. The
// result is 0 when all tests pass, otherwise the number of failures as Qt Test counts them.
int RunWindowTests(int argc, char** argv)
{
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "window_test.moc"
