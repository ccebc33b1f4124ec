// SPDX-License-Identifier: GPL-3.0-or-later
// PROCESS through the windows: the states of the processed-text window, the statistics,
// Cancel, closing, and settings changed while a run is in progress.
#include "form2_test_support.h"

#include "ui/shared/files/app_state.h"
#include "ui/main/process_run.h"
#include "ui/processed/qt_fit_host.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace gdx::ui::test {

namespace {

// Long enough that a run lets events through many times, with a turn every 32 characters.
std::string LongText()
{
    // A line is 34 characters and CR LF, 36 in all, which makes 216,000 characters and 6,750
    // turns. The lines fit the TI-89 screen and are closed, so the processed text has the same
    // size as this one; several tests count on that.
    return Repeat("aaaa bbbb cccc dddd eeee ffff gggg\r\n", 6000);
}

}  // namespace

// ProcessRun returns only when the run is over, so what must happen in the middle of one is handed
// to DuringRun or DuringRunAt beforehand and is carried out while the run lets events through.
// RunningStateProblems and ResultStateProblems describe what is wrong with the window in either
// state and give an empty string when all is well. The run's window, CancelFlag and TargetWidth
// are reached as globals, so each test starts from a new main window and cleanup takes it down.
class Form2RunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> main_;

    Form1& form1() { return main_->form(); }

private slots:
    void init()
    {
        // The statistics are grouped by the default locale, so it is fixed here; "12,350 bytes"
        // would otherwise depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // With no waiting time between turns, even a fast run lets events through often enough for
        // the steps placed in the middle of it.
        QtFitHost::SetEventInterval(0);
        main_ = std::make_unique<MainWindow>();
    }
    void cleanup()
    {
        // The window goes first, while the settings it was made under still hold. The interval and
        // the locale are then put back for the test classes that follow in the same process.
        main_.reset();
        QtFitHost::SetEventInterval(QtFitHost::kEventIntervalMs);
        QLocale::setDefault(QLocale::c());
    }

    // Also shows that no processed-text window is left over from an earlier test.
    void notLoadedUntilFirstProcess()
    {
        QVERIFY(CurrentForm2() == nullptr);
        main_->SetEditor("ab");
        ProcessRun(form1());
        QVERIFY(CurrentForm2() != nullptr);
    }

    // The file size is the processed text plus 5 bytes: "ab" with its closing CR LF is 4 and gives
    // 9, while a single "x" gets no break and gives 6. Modifications counts the breaks put in, so
    // 41 letters give 2, one after the fortieth and one at the end, and 40 + 2 + 1 + 2 + 5 = 50
    // bytes.
    void result_data()
    {
        QTest::addColumn<QByteArray>("editor");
        QTest::addColumn<QByteArray>("processed");
        QTest::addColumn<QString>("fileSize");
        QTest::addColumn<QString>("modifications");
        QTest::newRow("ab gets a closing break") << QByteArray("ab") << QByteArray("ab\r\n") << "9 bytes"
                                                 << "1";
        QTest::newRow("one character stays") << QByteArray("x") << QByteArray("x") << "6 bytes"
                                             << "0";
        QTest::newRow("closed text stays") << QByteArray("ab\r\n") << QByteArray("ab\r\n") << "9 bytes"
                                           << "0";
        QTest::newRow("41 a break before the last")
            << QByteArray(41, 'a') << QByteArray(40, 'a') + "\r\na\r\n"
            << "50 bytes"
            << "2";
    }
    // Checks one finished run as a whole: the window's state, the text, both numbers, the font and
    // the cursor.
    void result()
    {
        QFETCH(QByteArray, editor);
        QFETCH(QByteArray, processed);
        QFETCH(QString, fileSize);
        QFETCH(QString, modifications);
        main_->SetEditor(editor.toStdString());
        // A size other than the start-up one shows that text2 takes the editor's over.
        main_->Control<QPushButton>("Command6")->click();
        ProcessRun(form1());

        Form2* w = CurrentForm2();
        QVERIFY(w);
        QCOMPARE(ResultStateProblems(*w), QString());
        QCOMPARE(QByteArray::fromStdString(w->Codes()), processed);
        QCOMPARE(w->Label2->text(), fileSize);
        QCOMPARE(w->Label4->text(), modifications);
        QCOMPARE(w->text2->font().pointSizeF(), form1().EditorFontSize());
        // The fixed value shows that the button did change the size; the comparison above would
        // also hold if both had stayed at the start-up size.
        QCOMPARE(w->text2->font().pointSizeF(), 10.0);
        // The result is shown from its beginning, not from where the text was last added.
        QCOMPARE(w->text2->textCursor().position(), 0);
        QVERIFY(!w->sizeWarning->isVisibleTo(w));
    }

    void statisticsGroupedByLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("editor");
        QTest::addColumn<QString>("fileSize");
        QTest::addColumn<QString>("modifications");
        // 308 lines of 38 + CR LF, then 23 + CR LF: 12,345 characters that need no break.
        const QByteArray text12345 = QByteArray::fromStdString(
            Repeat(std::string(38, 'a') + "\r\n", 308) + std::string(23, 'a') + "\r\n");
        // The first two rows use the same text, so only the grouping sign may differ: 12,345
        // characters and 5 more are 12,350 bytes. In the last row 49,360 letters, 1,234 breaks of
        // 2 and the 5 make 51,833.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("English") << english << text12345 << "12,350 bytes"
                                 << "0";
        QTest::newRow("German") << german << text12345 << "12.350 bytes"
                                << "0";
        // 1,234 screen lines of 40: 1,233 breaks inside, one closing.
        QTest::newRow("many breaks") << english << QByteArray(40 * 1234, 'a') << "51,833 bytes"
                                     << "1,234";
    }
    void statisticsGroupedByLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, editor);
        QFETCH(QString, fileSize);
        QFETCH(QString, modifications);
        // Set before the run, as the labels get their text during it. The cleanup puts the default
        // back.
        QLocale::setDefault(locale);
        main_->SetEditor(editor.toStdString());
        ProcessRun(form1());
        QCOMPARE(CurrentForm2()->Label2->text(), fileSize);
        QCOMPARE(CurrentForm2()->Label4->text(), modifications);
    }

    // A run on empty text still ends in the result state and clears text2, but leaves both numbers
    // as the last run with text set them: here the 9 bytes and 1 modification of "ab".
    void emptyTextKeepsTheLabels()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        main_->SetEditor("");
        ProcessRun(form1());
        Form2* w = CurrentForm2();
        QCOMPARE(ResultStateProblems(*w), QString());
        QCOMPARE(w->text2->toPlainText(), QString());
        QCOMPARE(w->Label2->text(), QStringLiteral("9 bytes"));
        QCOMPARE(w->Label4->text(), QStringLiteral("1"));
    }

    // Cancel hides the window and keeps it, so the next run must bring the same one back through
    // the running state and take the editor's text anew.
    void cancelHidesAndNextRunTakesCurrentText()
    {
        main_->SetEditor(LongText());
        bool cancelled = false;
        // Registered before ProcessRun, which does not return until the run has ended. The flag
        // proves that the click took place.
        DuringRun([&] {
            CurrentForm2()->Command1->click();
            cancelled = true;
        });
        ProcessRun(form1());
        QVERIFY(cancelled);
        // A QPointer turns null when its window is deleted, so a wrongly deleted window shows as a
        // failed check and not as a stray pointer.
        QPointer<Form2> w = CurrentForm2();
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        QVERIFY(!ProcessRunning());
        QCOMPARE(w->Codes().size(), LongText().size());  // the work text is kept
        // Asks the main window for its own focus widget, which holds even when that window is not
        // the active one.
        QCOMPARE(form1().focusWidget(), main_->Text1());

        // From the hidden state straight to running, then to the result of the new text.
        QString whileRunning = QStringLiteral("never ran");
        main_->SetEditor(LongText() + "zz");
        DuringRun([&] { whileRunning = RunningStateProblems(*CurrentForm2()); });
        ProcessRun(form1());
        QCOMPARE(whileRunning, QString());
        QCOMPARE(CurrentForm2(), w.data());
        QCOMPARE(ResultStateProblems(*w), QString());
        // The 4 characters more are "zz" and its closing CR LF.
        QCOMPARE(w->Codes().size(), LongText().size() + 4);
        QVERIFY(w->Codes().ends_with("\r\nzz\r\n"));
    }

    // A second run from the result state must leave that state while it works and then return to
    // it, in the same window.
    void newRunFromResultGoesToRunning()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        QPointer<Form2> w = CurrentForm2();
        QCOMPARE(ResultStateProblems(*w), QString());

        main_->SetEditor(LongText());
        // The starting text is not empty, so the test fails if the step in the middle of the run
        // is never carried out.
        QString whileRunning = QStringLiteral("never ran");
        DuringRun([&] { whileRunning = RunningStateProblems(*CurrentForm2()); });
        ProcessRun(form1());
        QCOMPARE(whileRunning, QString());
        QCOMPARE(CurrentForm2(), w.data());
        QCOMPARE(ResultStateProblems(*w), QString());
    }

    // PROCESS chosen while a run is under way must return at once without touching it. The first
    // run then finishes with the text it started on, although the editor holds "x" by that time.
    void processDuringRunIsIgnored()
    {
        main_->SetEditor(LongText());
        QString afterSecondProcess = QStringLiteral("never ran");
        DuringRun([&] {
            main_->SetEditor("x");
            ProcessRun(form1());
            // A second run would have finished by now and shown its result.
            afterSecondProcess = RunningStateProblems(*CurrentForm2());
        });
        ProcessRun(form1());
        QCOMPARE(afterSecondProcess, QString());
        QCOMPARE(ResultStateProblems(*CurrentForm2()), QString());
        // The size of the long text, not of "x", shows whose result this is.
        QCOMPARE(CurrentForm2()->Codes().size(), LongText().size());
    }

    // Closing the window in the middle of a run stops the run as well. The window must outlive the
    // close until the run has left it, and must then be deleted.
    void closingDuringRunCancelsIt()
    {
        main_->SetEditor(LongText());
        QPointer<Form2> closed;
        DuringRun([&] {
            closed = CurrentForm2();
            closed->close();
        });
        ProcessRun(form1());
        QVERIFY(!ProcessRunning());
        // Closing sets the same flag as a cancelled run.
        QCOMPARE(CancelFlag, std::int16_t {-1});
        QCOMPARE(CurrentForm2(), nullptr);
        // A window that deletes itself on closing waits for the event loop to do so. No loop runs
        // here, so the pending deletion is carried out by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QCOMPARE(form1().focusWidget(), main_->Text1());

        // A closed window must not stand in the way of the next run, which makes a new one.
        main_->SetEditor("ab");
        ProcessRun(form1());
        QVERIFY(CurrentForm2());
        QCOMPARE(ResultStateProblems(*CurrentForm2()), QString());
        QCOMPARE(CurrentForm2()->Codes(), std::string("ab\r\n"));
    }

    // With no run in progress, the window stops being the current one as soon as it is closed; the
    // deletion itself comes with the posted events.
    void closingAfterResultUnloads()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        QPointer<Form2> w = CurrentForm2();
        w->close();
        QCOMPARE(CurrentForm2(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QCOMPARE(form1().focusWidget(), main_->Text1());
    }

    // Escape closes the result as the close box does and cancels a run; either way the
    // main window's editor has the focus again.
    void escapeClosesOrCancels()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        QPointer<Form2> w = CurrentForm2();
        QVERIFY(w);
        // The key goes to the text, not to the window, since that is where a user reading the
        // result would press it.
        QTest::keyClick(w->text2, Qt::Key_Escape);
        QCOMPARE(CurrentForm2(), nullptr);
        // The application's focus moves only when the other window has been activated, which may
        // take some turns of the event loop; hence the wait.
        QTRY_COMPARE(QApplication::focusWidget(), main_->Text1());

        main_->SetEditor(LongText());
        bool pressed = false;
        DuringRun([&] {
            // During a run Escape acts as Cancel does: the window is hidden and kept, unlike the
            // close above.
            QTest::keyClick(CurrentForm2()->Command1, Qt::Key_Escape);
            pressed = true;
        });
        ProcessRun(form1());
        QVERIFY(pressed);
        QPointer<Form2> hidden = CurrentForm2();
        QVERIFY(hidden);  // cancelled: hidden, not closed
        QVERIFY(!hidden->isVisible());
        QCOMPARE(CancelFlag, std::int16_t {-1});
        QCOMPARE(form1().focusWidget(), main_->Text1());
    }

    // The width is looked up as the run goes on, not once at its start. The lines before the
    // change are broken for the narrow screen and those after it stay whole, with no third kind
    // between them.
    void targetChangedDuringRun()
    {
        // Lines of 50 'a' (200 pixels): broken 40 + 10 for the TI-89, whole for the TI-92+.
        main_->SetEditor(Repeat(std::string(50, 'a') + "\r\n", 4000));
        // The text has 4000 * 52 = 208,000 characters, which leaves room for the change to fall
        // well inside the run. The two checks on i and broken confirm that it did.
        DuringRunAt(50000, [&] { main_->Control<QRadioButton>("Option2")->click(); });
        ProcessRun(form1());
        QCOMPARE(TargetWidth, 240);

        const std::vector<std::string> lines = Lines(CurrentForm2()->Codes());
        std::size_t i = 0;
        int broken = 0;
        // Takes the broken lines in pairs of 40 and 10 letters until a line of another shape
        // comes; i then stands at the first line laid out for the wide screen.
        while (i + 1 < lines.size() && lines[i] == std::string(40, 'a')) {
            QCOMPARE(lines[i + 1], std::string(10, 'a'));
            i += 2;
            ++broken;
        }
        QVERIFY2(broken > 0, "the change came before the first line");
        QVERIFY2(i < lines.size(), "the change came after the last line");
        for (; i < lines.size(); ++i)
            QCOMPARE(lines[i], std::string(50, 'a'));
        // Each pair cost one added break. The lines had their own CR LF, so no closing break is
        // counted.
        QCOMPARE(CurrentForm2()->Label4->text(), QLocale().toString(broken));
    }

    // The same for the word wrap setting: before the change the whole fifth word moves to the next
    // line, afterwards it is cut at the edge.
    void wordWrapChangedDuringRun()
    {
        // Five words of nine letters: the fifth overflows on its third letter.
        const std::string word(9, 'a');
        const std::string line = word + ' ' + word + ' ' + word + ' ' + word + ' ' + word;
        main_->SetEditor(Repeat(line + "\r\n", 4000));
        QAction* wrap = main_->Control<QAction>("wrap");
        // Triggering the action toggles it, so it has to be on at the start for the step below to
        // turn it off.
        QVERIFY(wrap && wrap->isChecked());
        DuringRunAt(50000, [&] { wrap->trigger(); });
        ProcessRun(form1());
        QVERIFY(!form1().WordWrapChecked());

        const std::string fourWords = line.substr(0, 40);  // the space stays on the old line
        const std::vector<std::string> lines = Lines(CurrentForm2()->Codes());
        std::size_t i = 0;
        int wrapped = 0;
        // While wrapping is on, a line gives its first four words with their spaces, 40
        // characters, and then the fifth word alone.
        while (i + 1 < lines.size() && lines[i] == fourWords) {
            QCOMPARE(lines[i + 1], word);
            i += 2;
            ++wrapped;
        }
        QVERIFY2(wrapped > 0, "the change came before the first overflow");
        QVERIFY2(i < lines.size(), "the change came after the last overflow");
        for (; i + 1 < lines.size(); i += 2) {
            // Without wrapping, two letters of the fifth word still fit: 42 characters, then the
            // other 7 of the 49.
            QCOMPARE(lines[i], line.substr(0, 42));
            QCOMPARE(lines[i + 1], std::string(7, 'a'));
        }
        // The pairs must come out even, with no line left over at the end.
        QCOMPARE(i, lines.size());
    }

    // Placed where PROCESS and the target choice stay in sight; a later run leaves the window
    // where the user put it.
    void placedClearOfProcessWhenFirstShown()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        Form2* w = CurrentForm2();
        // Both rectangles are in screen coordinates, and the frame counts the title bar and
        // borders too, which could cover the buttons just as well.
        const QRect keepClear = form1().ProcessControlsOnScreen();
        QVERIFY2(!w->frameGeometry().intersects(keepClear),
            qPrintable(QStringLiteral("covers PROCESS: %1,%2 %3x%4")
                           .arg(w->frameGeometry().x())
                           .arg(w->frameGeometry().y())
                           .arg(w->frameGeometry().width())
                           .arg(w->frameGeometry().height())));
        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));

        // This spot lies over the main window, so a run that placed the window afresh would move
        // it away and be noticed.
        w->move(form1().pos() + QPoint(5, 7));
        // The position is read back, not computed, as the platform may put the window somewhat
        // differently than asked.
        const QPoint moved = w->pos();
        ProcessRun(form1());
        QCOMPARE(w->pos(), moved);
    }

    // The bar still stands at 900 when a text of two characters is processed. A value left beyond
    // the new range must neither hold up the run nor spoil its result.
    void staleProgressValueDoesNotStopRun()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        Form2* w = CurrentForm2();
        w->ProgressBar1->setRange(0, 1000);
        w->ProgressBar1->setValue(900);
        main_->SetEditor("xy");
        ProcessRun(form1());
        QCOMPARE(ResultStateProblems(*w), QString());
        QCOMPARE(w->Codes(), std::string("xy\r\n"));
    }

    void progressStaysInRange_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shownMaximum");
        QTest::addColumn<int>("shownValue");
        QTest::newRow("below the old value") << 5 << 3 << 5 << 3;
        QTest::newRow("value at the maximum") << 7 << 7 << 7 << 7;
        // A value past the end is held at the maximum.
        QTest::newRow("value past the maximum") << 7 << 9 << 7 << 7;
        // Qt draws a bar whose range is 0 to 0 as a moving busy sign, so the maximum is raised to
        // 1 for an empty text.
        QTest::newRow("empty text is no busy bar") << 0 << 0 << 1 << 0;
        // QProgressBar ignores a value outside its range, so the new range must be set first: with
        // the old maximum of 1000, the 4000 would be lost.
        QTest::newRow("grows past the old maximum") << 5000 << 4000 << 5000 << 4000;
    }
    void progressStaysInRange()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, shownMaximum);
        QFETCH(int, shownValue);
        Form2* w = CurrentForm2();
        // Every row starts from the same bar, 900 of 1000, so that new limits both below and above
        // the old ones are tried.
        w->ProgressBar1->setRange(0, 1000);
        w->ProgressBar1->setValue(900);
        w->ShowProgress(maximum, value);
        QCOMPARE(w->ProgressBar1->maximum(), shownMaximum);
        QCOMPARE(w->ProgressBar1->value(), shownValue);
    }

    void windowLayout_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("place");
        // Twips divided by 15.
        QTest::newRow("text2") << "text2" << QRect(0, 24, 561, 177);
        QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(1, 95, 560, 17);
        // The button begins where the bar ends, at 95 + 17 = 112, and both lie within the area
        // that text2 takes up.
        QTest::newRow("Command1") << "Command1" << QRect(241, 112, 81, 17);
    }
    void windowLayout()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        Form2* w = CurrentForm2();
        QFETCH(QString, control);
        QFETCH(QRect, place);
        QWidget* widget = w->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(w->centralWidget()->size(), QSize(562, 207));
        // Opens at the design's size, the least it takes, and may grow.
        QCOMPARE(w->size(), w->minimumSize());
        QCOMPARE(w->centralWidget()->minimumSize(), QSize(562, 207));
        // This is Qt's own value for a widget without an upper limit.
        QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(w->windowTitle(), QStringLiteral("Processed Text"));
    }

    void statisticsReadableWhateverTheirLength_data()
    {
        QTest::addColumn<QByteArray>("editor");
        QTest::addColumn<bool>("warning");
        QTest::newRow("short") << QByteArray("ab") << false;
        // 3000 screen lines of 40 letters and CR LF are 126,000 bytes, far more than one variable
        // holds, so the warning joins the row and takes space from it.
        QTest::newRow("long") << QByteArray(40 * 3000, 'a') << true;
    }
    void statisticsReadableWhateverTheirLength()
    {
        QFETCH(QByteArray, editor);
        QFETCH(bool, warning);
        main_->SetEditor(editor.toStdString());
        ProcessRun(form1());
        Form2* w = CurrentForm2();
        QCOMPARE(w->sizeWarning->isVisibleTo(w), warning);
        // Each text drawn whole, in its row order, none over another; the numbers keep the
        // right edge and "Modifications" the left edge of their places, unless the notes
        // after them need the row to move left as a whole.
        const int shift = 177 + 67 - 1 - w->Label2->geometry().right();
        // Label2's place starts at 177 and is 67 wide, so its last pixel is 243, and shift says
        // how far to the left of that it ends. Without the warning nothing may move; with it, the
        // next two checks demand the same shift of the other labels.
        QVERIFY(warning ? shift >= 0 : shift == 0);
        QCOMPARE(w->Label4->geometry().right(), 288 + 57 - 1 - shift);
        QCOMPARE(w->Label3->x(), 352 - shift);
        // One less than the first pixel, so the first label may start at 0.
        int lastRight = -1;
        // The order is that of the row from left to right, in which the number in Label4 comes
        // before its caption in Label3.
        for (QLabel* label : {w->Label1, w->Label2, w->Label4, w->Label3, w->laidOutFor, w->sizeWarning}) {
            if (!label->isVisibleTo(w))
                continue;
            const QRect box = label->geometry();
            const int textWidth = label->sizeHint().width();
            QVERIFY2(box.width() >= textWidth, qPrintable(label->objectName() + " cut off"));
            QVERIFY2(box.right() < w->centralWidget()->width(), qPrintable(label->objectName()));
            // Compares the drawn text, not the boxes, since a right-aligned label has free space
            // on its left. A text 40 wide in a box ending at 243 starts at 243 + 1 - 40 = 204.
            const int textLeft =
                label->alignment() & Qt::AlignRight ? box.right() + 1 - textWidth : box.left();
            QVERIFY2(textLeft > lastRight, qPrintable(label->objectName() + " overlaps"));
            lastRight = textLeft + textWidth - 1;
        }
    }

    // Fixes the wording and the order of the menu; separators are passed over, so they may move
    // freely.
    void captionsAndMenu()
    {
        main_->SetEditor("ab");
        ProcessRun(form1());
        Form2* w = CurrentForm2();
        QCOMPARE(w->Label1->text(), QStringLiteral("File Size"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Modifications"));
        QCOMPARE(w->Command1->text(), QStringLiteral("Cancel"));
        QVERIFY(w->Label2->alignment() & Qt::AlignRight);
        QVERIFY(w->Label4->alignment() & Qt::AlignRight);
        QCOMPARE(w->file->title(), QStringLiteral("&File"));
        QStringList items;
        for (QAction* a : w->file->actions())
            if (!a->isSeparator())
                items << a->text();
        QCOMPARE(items,
            (QStringList {"&Save Processed Text", "&Copy Text to Clipboard", "&Export for Calculator...",
                "&Pictures..."}));
        // The closing tests depend on this attribute: without it a closed window would stay in
        // memory.
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        // The main window has to stay usable beside this one, as the tests that change its
        // settings during a run need.
        QVERIFY(!w->isModal());
    }
};

}  // namespace gdx::ui::test

// Builds the test object on the stack and gives back the result of qExec, 0 when nothing failed.
// As it is outside the namespace, callers declare it globally.
int RunForm2RunTests(int argc, char** argv)
{
    gdx::ui::test::Form2RunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form2_run_test.moc"
