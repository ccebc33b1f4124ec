// SPDX-License-Identifier: GPL-3.0-or-later
// Characters the calculator lacks: where they came in as "?" the editor marks them until the
// author deletes them, the message names them and the stand-ins used, and the Title and Name
// fields flag them before they are inserted.
#include "form1_fixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// The editor positions of the marks, each checked to cover one "?".
QList<int> Marked(const Window& w)
{
    QList<int> marked;
    for (int mark : w.Text1()->ReplacedMarks()) {
        if (w.Text1()->document()->characterAt(mark) != u'?')
            return {-1};
        marked << mark;
    }
    return marked;
}

// Pixels of the editor's red marks in what it shows.
int RedPixels(const Window& w)
{
    const QImage shown = w.Text1()->viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            red += c.red() > 160 && c.green() < 100 && c.blue() < 100;
        }
    return red;
}

QAction* Flag(QLineEdit* field)
{
    return field->findChild<QAction*>(field->objectName() + QStringLiteral("OutsideTheSet"));
}

class ReplacedMarksTest : public QObject {
    Q_OBJECT
private slots:
    void openedFileIsMarkedThroughEdits_data();
    void openedFileIsMarkedThroughEdits();
    void longOpenedFileIsMarkedToItsEnd();
    void insertedTitleIsMarked();
    void marksAreDrawnAndExplained();
    void fieldsFlagWhatTheSetLacks_data();
    void fieldsFlagWhatTheSetLacks();

private:
    QTemporaryDir dir_;
};

void ReplacedMarksTest::openedFileIsMarkedThroughEdits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QList<int>>("marked");
    // 中 and ☃ have no code; the "?" typed as such is not marked; œ and € take stand-ins.
    QTest::newRow("UTF-8") << QByteArray("a?\n\xE4\xB8\xAD"
                                         "b\r\n\xE2\x98\x83 \xC5\x93 \xE2\x82\xAC\n")
                           << QByteArray("a?\r\n?b\r\n? oe EUR\r\n") << QList<int> {3, 6};
    QTest::newRow("RTF with a footnote")
        << QByteArray(
               "{\\rtf1 a?\\par \\u20013?b{\\chftn}{\\footnote{\\chftn} \\u9731? \\u339?}\\par \\u8364?}")
        << QByteArray("a?\r\n?b1\r\nEUR\r\n\r\n1 ? oe\r\n") << QList<int> {3, 14};
}

void ReplacedMarksTest::openedFileIsMarkedThroughEdits()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, codes);
    QFETCH(QList<int>, marked);
    const QString path = dir_.filePath(QStringLiteral("book"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    Window w;
    w.form->show();
    w.fake->fileAnswers = {path};
    w.form->findChild<QAction*>(QStringLiteral("load"))->trigger();
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), codes);
    QCOMPARE(Marked(w), marked);
    const QString message = w.form->statusBar()->currentMessage();
    QVERIFY2(message.contains(QString::fromUtf8("\u4E2D\u2603") + QStringLiteral("; ")), qPrintable(message));
    QVERIFY2(message.contains(QString::fromUtf8("\u0153 became oe")), qPrintable(message));

    // A new font size changes no character, nor does an edit elsewhere: the marks stay.
    w.Find<QPushButton>("Command6")->click();
    QCOMPARE(Marked(w), marked);
    w.Text1()->setFocus();
    QTest::keyClick(w.Text1(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.Text1(), "x");
    QCOMPARE(Marked(w), marked);
    // Opening a file is no edit to undo: the marks are not undone with it.
    QVERIFY(w.Text1()->document()->isUndoAvailable());
    w.Text1()->undo();
    QVERIFY(!w.Text1()->document()->isUndoAvailable());
    QCOMPARE(Marked(w), marked);
}

// The text is converted in pieces and the marks placed in one pass: the last "?" of a long
// file is marked where it stands.
void ReplacedMarksTest::longOpenedFileIsMarkedToItsEnd()
{
    QByteArray file;
    for (int i = 0; i < 20000; ++i)
        file += "A line of the book, \xE2\x80\x9Cquoted\xE2\x80\x9D.\n";
    file += "\xE4\xB8\xAD";
    const QString path = dir_.filePath(QStringLiteral("long.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    Window w;
    w.fake->fileAnswers = {path};
    w.form->findChild<QAction*>(QStringLiteral("load"))->trigger();
    const int length = int(w.Text1()->document()->toRawText().size());
    QCOMPARE(Marked(w), QList<int> {length - 1});
}

// The "?" a title puts into the text is marked like a pasted one.
void ReplacedMarksTest::insertedTitleIsMarked()
{
    Window w;
    w.form->show();
    w.SetText("first\r\nlast", 5);
    w.Find<QLineEdit>("Text6")->setText(QString::fromUtf8("Dawn \u4E2D? \u0153"));
    w.Find<QPushButton>("Command2")->click();
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()),
        QByteArray("first\r\n_CHA\r\n_TIL Dawn ?? oe\r\nlast"));
    QCOMPARE(Marked(w), QList<int> {21});
    const QString message = w.form->statusBar()->currentMessage();
    QVERIFY2(message.contains(QString::fromUtf8("\u4E2D")) &&
            message.contains(QString::fromUtf8("\u0153 became oe")),
        qPrintable(message));
}

// Each mark is a red line under its "?" with a tooltip that says what happened there.
void ReplacedMarksTest::marksAreDrawnAndExplained()
{
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.Text1()->setFocus();
    TypeText(w.Text1(), QString::fromUtf8("ab 中 cd"));
    QCoreApplication::processEvents();
    QCOMPARE(w.Text1()->ReplacedMarks(), std::vector<int> {3});
    QTextCursor mark(w.Text1()->document());
    mark.setPosition(3);
    const QRect before = w.Text1()->cursorRect(mark);
    QVERIFY(RedPixels(w) > 0);

    QHelpEvent help(
        QEvent::ToolTip, before.center() + QPoint(2, 0), w.Text1()->viewport()->mapToGlobal(before.center()));
    QCoreApplication::sendEvent(w.Text1()->viewport(), &help);
    QVERIFY2(QToolTip::text().contains(QStringLiteral("became \"?\"")), qPrintable(QToolTip::text()));
    QVERIFY2(QToolTip::text().contains(QStringLiteral("U+4E2D")), qPrintable(QToolTip::text()));
    QToolTip::hideText();

    // Typing beside the mark keeps it; deleting its "?" takes it away.
    const int red = RedPixels(w);
    TypeText(w.Text1(), QStringLiteral("x"));
    QCoreApplication::processEvents();
    QCOMPARE(RedPixels(w), red);
    mark.setPosition(4, QTextCursor::KeepAnchor);
    w.Text1()->setTextCursor(mark);
    QTest::keyClick(w.Text1(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(RedPixels(w), 0);
}

void ReplacedMarksTest::fieldsFlagWhatTheSetLacks_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("chapter title") << "Text6";
    QTest::newRow("picture name") << "Text7";
}

void ReplacedMarksTest::fieldsFlagWhatTheSetLacks()
{
    QFETCH(QString, field);
    Window w;
    w.form->show();
    auto* edit = w.form->findChild<QLineEdit*>(field);
    QAction* flag = Flag(edit);
    QVERIFY(flag);
    QVERIFY(!flag->isVisible());
    edit->setFocus();
    TypeText(edit, QString::fromUtf8("P\u00e9?\u0153"));  // all in the set or with a stand-in
    QVERIFY(!flag->isVisible());
    TypeText(edit, QString::fromUtf8("\u4E2D\u2603"));
    QVERIFY(flag->isVisible());
    QVERIFY2(flag->toolTip().contains(QString::fromUtf8("\u4E2D\u2603")), qPrintable(flag->toolTip()));
    QCOMPARE(edit->text(), QString::fromUtf8("P\u00e9?\u0153\u4E2D\u2603"));  // kept as typed
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(flag->toolTip().contains(QString::fromUtf8("\u4E2D")) &&
        !flag->toolTip().contains(QString::fromUtf8("\u2603")));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!flag->isVisible());
}

}  // namespace

int RunReplacedMarksTests(int argc, char** argv)
{
    ReplacedMarksTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "replaced_marks_test.moc"
