// SPDX-License-Identifier: GPL-3.0-or-later
// Where the caret is: its line and column in the status bar, and Go to Line (Ctrl+G).
#include "form1_fixture.h"

#include "ui/shared/controls/eliding_status_bar.h"

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// Lines "line 1" to "line N", each ending in CR LF but the last.
std::string NumberedLines(int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "line " + std::to_string(n) + (n < count ? "\r\n" : "");
    return text;
}

class LinesTest : public QObject {
    Q_OBJECT
private slots:
    // The status bar follows the caret, counting lines at CR LF and columns from 1; a lone
    // CR and a code shown as two characters do not throw the count off.
    void caretPlaceFollowsTheCaret_data()
    {
        QTest::addColumn<QByteArray>("codes");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << QByteArray("ab\r\ncd") << 0 << "Line 1, Column 1";
        QTest::newRow("end of the first line") << QByteArray("ab\r\ncd") << 2 << "Line 1, Column 3";
        QTest::newRow("second line") << QByteArray("ab\r\ncd") << 5 << "Line 2, Column 2";
        QTest::newRow("after an empty line") << QByteArray("ab\r\n\r\nxyz") << 8 << "Line 3, Column 3";
    }
    void caretPlaceFollowsTheCaret()
    {
        QFETCH(QByteArray, codes);
        QFETCH(int, offset);
        QFETCH(QString, shown);
        Window w;
        auto* place = w.Find<QLabel>("caretPlace");
        QVERIFY(place);
        QVERIFY(w.form->statusBar()->isAncestorOf(place));
        w.SetText(codes.toStdString(), std::size_t(offset));
        QCOMPARE(place->text(), shown);
        // Typing moves it on.
        QTest::keyClick(w.Text1(), Qt::Key_X);
        QCOMPARE(place->text(),
            QString(shown).replace(QRegularExpression(QStringLiteral("\\d+$")),
                QString::number(shown.section(u' ', -1).toInt() + 1)));
    }

    // Ctrl+G asks for a line, offering the caret's, and selects the line the user gives in
    // the middle of the editor; Cancel leaves the caret where it was.
    void goToLine()
    {
        Window w;
        w.form->show();
        w.form->resize(w.form->minimumSize());
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.SetText(NumberedLines(200), 0);
        w.Text1()->setFocus();
        const QString startPlace = w.Find<QLabel>("caretPlace")->text();

        QTest::keyClick(w.Text1(), Qt::Key_G, Qt::ControlModifier);  // cancelled
        QCOMPARE(w.fake->lineAsked.size(), 1);
        QCOMPARE(w.fake->lineAsked[0], std::make_pair(1, 200));
        QCOMPARE(w.Text1()->textCursor().position(), 0);
        QCOMPARE(w.Find<QLabel>("caretPlace")->text(), startPlace);

        for (const int line : {150, 7, 200}) {
            w.fake->lineAnswers = {line};
            QTest::keyClick(w.Text1(), Qt::Key_G, Qt::ControlModifier);
            const QTextCursor caret = w.Text1()->textCursor();
            QCOMPARE(caret.blockNumber(), line - 1);
            QCOMPARE(caret.selectedText(), QStringLiteral("line %1").arg(line));
            QCOMPARE(w.Find<QLabel>("caretPlace")->text(),
                QStringLiteral("Line %1, Column %2").arg(line).arg(QString::number(line).size() + 6));
            const QRect shown = w.Text1()->cursorRect(caret);
            QVERIFY2(w.Text1()->viewport()->rect().contains(shown), "the line is out of sight");
            if (line == 150)  // room above and below it: in the middle
                QVERIFY(qAbs(shown.center().y() - w.Text1()->viewport()->height() / 2) <= shown.height() * 2);
            QVERIFY(w.Text1()->hasFocus());
        }
        QCOMPARE(w.fake->lineAsked.last(), std::make_pair(7, 200));
    }

    // A message longer than the room in front of the caret's place ends in "…" there, with
    // the whole of it as the tooltip; a short one shows whole, without one.
    void longMessageStopsInFrontOfTheCaretPlace()
    {
        Window w;
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        auto* bar = static_cast<ElidingStatusBar*>(w.form->statusBar());
        const auto* place = w.Find<QLabel>("caretPlace");

        const QString longMessage = QStringLiteral("The lines of 2,314 paragraphs were joined; ") +
            QStringLiteral("12 headings became chapters; Undo gives back the file's own lines; ").repeated(3);
        bar->showMessage(longMessage);
        QCOMPARE(bar->currentMessage(), longMessage);
        const QString shown = bar->ShownMessage();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(bar->fontMetrics().horizontalAdvance(shown) < place->x(), qPrintable(shown));
        QCOMPARE(bar->toolTip(), longMessage);

        bar->showMessage(QStringLiteral("Saved a.txt"));
        QCOMPARE(bar->ShownMessage(), QStringLiteral("Saved a.txt"));
        QCOMPARE(bar->toolTip(), QString());
    }
};

}  // namespace

int RunLinesTests(int argc, char** argv)
{
    LinesTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "lines_test.moc"
