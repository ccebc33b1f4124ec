// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of the three windows shows whole under the desktop fonts authors have:
// a plain desktop with DejaVu Sans only, one with Noto Sans, and large type.
#include "ui/main/Form1.h"
#include "ui/processed/Form2.h"
#include "ui/shared/files/app_state.h"
#include "ui/shared/layout/calc_font.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/find/find_replace_window.h"
#include "ui/about/frmAbout.h"
#include "ui/main/process_run.h"
#include "ui/shared/layout/twips_layout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QStyle>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

namespace gdx::ui::test {
namespace {

QString CaptionOf(const QWidget& control)
{
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control))
        return frame->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->wordWrap() ? QString() : label->text();
    return {};
}

// A rough measure of its own, apart from the layout's: the caption's advance and whatever
// stands beside it (an option button's circle) within the control's width, and its line
// within the control's height.
QString TooNarrow(const QWidget& control)
{
    const QString caption = CaptionOf(control);
    if (caption.isEmpty())
        return {};
    const QFontMetrics metrics = control.fontMetrics();
    int needed = metrics.horizontalAdvance(QString(caption).remove(QLatin1Char('&')));
    if (qobject_cast<const QRadioButton*>(&control))
        needed += control.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
            control.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    const int tall = metrics.capHeight() + metrics.descent();
    if (needed <= control.width() && tall <= control.height())
        return {};
    return QStringLiteral("%1 \"%2\" needs %3 x %4 px, has %5 x %6")
        .arg(control.objectName(), caption)
        .arg(needed)
        .arg(tall)
        .arg(control.width())
        .arg(control.height());
}

// The controls whose type is the window's: everything but what shows calculator text or
// has a font of its own by design.
bool HasOwnFont(const QWidget& control, const QWidget& window)
{
    static const QStringList own = {
        "Text1", "text2", "Command5", "Command6", "Command7", "lblTitle", "specialCharacter"};
    for (const QWidget* w = &control; w && w != &window; w = w->parentWidget())
        if (own.contains(w->objectName()))
            return true;
    return false;
}

QStringList Problems(const QWidget& window)
{
    QStringList problems;
    const QFont expected = WindowFont();
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window) || control->objectName().isEmpty())
            continue;
        if (!CaptionOf(*control).isEmpty() && !CaptionFits(*control))
            problems << QStringLiteral("%1 does not fit its caption \"%2\" at %3 x %4")
                            .arg(control->objectName(), CaptionOf(*control))
                            .arg(control->width())
                            .arg(control->height());
        if (const QString narrow = TooNarrow(*control); !narrow.isEmpty())
            problems << narrow;
        if (!HasOwnFont(*control, window) && qobject_cast<const QMainWindow*>(control) == nullptr &&
            (control->font().family() != expected.family() ||
                control->font().pointSizeF() != expected.pointSizeF()))
            problems << QStringLiteral("%1 has %2 %3 pt, not the window's %4 %5 pt")
                            .arg(control->objectName(), control->font().family())
                            .arg(control->font().pointSizeF())
                            .arg(expected.family())
                            .arg(expected.pointSizeF());
    }
    return problems;
}

// The statistics and the notes beside them share one row above the text: each drawn whole,
// inside the window, in order and none over another; a note said in brief for want of room
// keeps its whole text in its tooltip.
QStringList RowProblems(const Form2& form2, const std::vector<std::pair<QLabel*, QString>>& notes)
{
    QStringList problems;
    const int clientWidth = form2.centralWidget()->width();
    int lastRight = -1;
    QList<QLabel*> row = {form2.Label1, form2.Label2, form2.Label4, form2.Label3};
    for (const auto& [label, full] : notes)
        row << label;
    for (QLabel* label : row) {
        if (!label->isVisibleTo(&form2))
            continue;
        const QRect box = label->geometry();
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        const int textLeft = label->alignment() & Qt::AlignRight ? box.right() + 1 - textWidth : box.left();
        if (textLeft <= lastRight || textLeft + textWidth > clientWidth || textWidth > box.width())
            problems << QStringLiteral("%1 \"%2\" at %3..%4 px: the row before ends at %5, the window at %6")
                            .arg(label->objectName(), label->text())
                            .arg(textLeft)
                            .arg(textLeft + textWidth)
                            .arg(lastRight)
                            .arg(clientWidth);
        lastRight = textLeft + textWidth - 1;
    }
    for (const auto& [label, full] : notes)
        if (label->isVisibleTo(&form2) && label->text() != full && !label->toolTip().startsWith(full))
            problems << QStringLiteral("%1 says \"%2\" with no \"%3\" in its tooltip")
                            .arg(label->objectName(), label->text(), full);
    return problems;
}

// Every note at once: laid out for the TI-92+ without wrap, command lines split, too large for
// one variable, and the text changed since.
void ShowEveryNote(Form1& form1, Form2*& form2, std::vector<std::pair<QLabel*, QString>>& notes)
{
    const std::string title =
        "_TIL The Lighthouse Keeper of the Northern Isles and the long winter nights of the storm\r\n";
    std::string text;
    int titles = 0;
    for (; text.size() < 70000; ++titles)
        text += title + "The keeper climbed the stairs.\r\n";
    form1.findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
    form1.findChild<QAction*>(QStringLiteral("wrap"))->setChecked(false);
    auto* editor = form1.findChild<CalcTextEdit*>(QStringLiteral("Text1"));
    editor->SetCodes(text);
    ProcessRun(form1);
    QTest::keyClicks(editor, "x");
    form2 = CurrentForm2();
    notes = {{form2->laidOutFor, Form2::LaidOutForText({240, false})},
        {form2->splitNote, QStringLiteral("%1 command lines split").arg(titles)},
        {form2->olderNote, QStringLiteral("older than the book")},
        {form2->sizeWarning, QStringLiteral("Exceeds one variable")}};
}

class WindowFontTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsFitUnderDesktopFonts_data();
    void captionsFitUnderDesktopFonts();
    void largeTypeGrowsTheWindows();

private:
    QFont desktop_;
};

void WindowFontTest::init()
{
    desktop_ = QApplication::font();
}

void WindowFontTest::cleanup()
{
    QApplication::setFont(desktop_);
}

void WindowFontTest::captionsFitUnderDesktopFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::newRow("DejaVu only") << "DejaVu Sans" << 9.0;
    QTest::newRow("Noto") << "Noto Sans" << 10.0;
    QTest::newRow("wide serif") << "DejaVu Serif" << 11.0;
    QTest::newRow("large desktop font") << "Noto Sans" << 16.0;
    QTest::newRow("large DejaVu") << "DejaVu Sans" << 16.0;
}

void WindowFontTest::captionsFitUnderDesktopFonts()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    if (!QFontDatabase::hasFamily(family))
        QSKIP("the font is not installed");
    QFont desktop(family);
    desktop.setPointSizeF(points);
    QApplication::setFont(desktop);

    auto form1 = std::make_unique<Form1>();
    form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(form1.get()));
    QStringList problems = Problems(*form1);

    ProcessRun(*form1);  // an empty text: the result shows the window with its labels
    Form2* form2 = CurrentForm2();
    QVERIFY(form2);
    form2->SetStatistics(32005, 12345);
    form2->ShowResult(std::string(), 0);
    QTest::keyClicks(form1->findChild<QWidget*>(QStringLiteral("Text1")), "x");
    QVERIFY(form2->olderNote->isVisible());
    problems << Problems(*form2);
    // The usual notes have room for every word.
    const std::vector<std::pair<QLabel*, QString>> usual = {
        {form2->laidOutFor, Form2::LaidOutForText({160, true})}, {form2->olderNote, "older than the book"}};
    problems << RowProblems(*form2, usual);
    for (const auto& [label, full] : usual)
        if (label->text() != full)
            problems << QStringLiteral("%1 says \"%2\" in brief").arg(label->objectName(), label->text());

    std::vector<std::pair<QLabel*, QString>> notes;
    ShowEveryNote(*form1, form2, notes);
    for (const auto& [label, full] : notes)
        QVERIFY2(label->isVisible(), qPrintable(label->objectName()));
    problems << Problems(*form2) << RowProblems(*form2, notes);

    form1->findChild<QAction*>(QStringLiteral("about"))->trigger();
    auto* about = form1->findChild<frmAbout*>();
    QVERIFY(about);
    problems << Problems(*about);

    form1->activateWindow();
    QTest::keyClick(form1->findChild<QWidget*>(QStringLiteral("Text1")), Qt::Key_H, Qt::ControlModifier);
    auto* find = form1->findChild<FindReplaceWindow*>();
    QVERIFY(find && find->isVisible());
    find->status->setText(QStringLiteral("166668 replacements"));
    problems << Problems(*find);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo() << "main window" << form1->size() << "processed text" << form2->size() << "about" << about->size()
            << "find and replace" << find->size();
}

// Large type is honoured: the captions grow with it and the windows with them.
void WindowFontTest::largeTypeGrowsTheWindows()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QSize ordinary = Form1().centralWidget()->size();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    Form1 large;
    QVERIFY(large.findChild<QWidget*>(QStringLiteral("Command1"))->font().pointSizeF() > 8);
    QVERIFY(large.centralWidget()->width() > ordinary.width());
    QVERIFY(large.centralWidget()->height() > ordinary.height());
}

}  // namespace

int RunMnemonicsTests(int argc, char** argv);
int RunAccessibilityWalkTests(int argc, char** argv);

}  // namespace gdx::ui::test

// One binary for the checks that walk all windows; each test class reports on its own.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gdx::ui::test::WindowFontTest fonts;
    int failures = QTest::qExec(&fonts, argc, argv) != 0;
    failures += gdx::ui::test::RunMnemonicsTests(argc, argv) != 0;
    failures += gdx::ui::test::RunAccessibilityWalkTests(argc, argv) != 0;
    return failures == 0 ? 0 : 1;
}

#include "window_font_test.moc"
