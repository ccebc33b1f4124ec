// SPDX-License-Identifier: GPL-3.0-or-later
// The processed text against the book: which calculator it was laid out for, when it is older
// than the main window's text, the window in front, PROCESS while a run goes on, and where the
// window opens.
#include "form2_test_support.h"

#include "formats/calculator/calc_file.h"
#include "formats/charset/charset.h"
#include "ui/shared/files/app_state.h"
#include "ui/main/process_run.h"
#include "ui/processed/qt_fit_host.h"
#include "ui/shared/layout/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QMenu>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>

namespace gdx::ui::test {

namespace {

// One word of 180 px: one line for the TI-92+, two for the TI-89 (40 and 5 letters).
const std::string kLine(45, 'a');

std::string LongText()
{
    return Repeat("aaaa bbbb cccc dddd eeee ffff gggg\r\n", 6000);
}

}  // namespace

class Form2BookTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> main_;
    FakeDialogs dialogs_;

    Form1& form1() { return main_->form(); }
    void Choose(const char* option) { main_->Control<QRadioButton>(option)->click(); }
    Form2* Processed(const std::string& text)
    {
        main_->SetEditor(text);
        ProcessRun(form1());
        return CurrentForm2();
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QtFitHost::SetEventInterval(0);
        main_ = std::make_unique<MainWindow>();
        dialogs_ = FakeDialogs();
    }
    void cleanup()
    {
        main_.reset();
        QtFitHost::SetEventInterval(QtFitHost::kEventIntervalMs);
        QLocale::setDefault(QLocale::c());
    }

    // The file's calculator follows the run, not the button chosen since.
    void exportForTheRunsCalculator_data()
    {
        QTest::addColumn<QString>("runFor");
        QTest::addColumn<QString>("chosenAfter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("shown");
        QTest::newRow("TI-92+ run, TI-89 chosen")
            << "Option2"
            << "Option1"
            << "9xt" << int(fmt::CalcModel::TI92Plus) << 1 << "for the TI-92+";
        QTest::newRow("TI-89 run, TI-92+ chosen")
            << "Option1"
            << "Option2"
            << "89t" << int(fmt::CalcModel::TI89) << 2 << "for the TI-89";
    }
    void exportForTheRunsCalculator()
    {
        QFETCH(QString, runFor);
        QFETCH(QString, chosenAfter);
        QFETCH(QString, suffix);
        QFETCH(int, model);
        QFETCH(int, lines);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        Choose(runFor.toLatin1().constData());
        Form2* w = Processed(kLine);
        QCOMPARE(int(Lines(w->Codes()).size()), lines);
        Choose(chosenAfter.toLatin1().constData());
        QCOMPARE(w->laidOutFor->text(), shown);
        QVERIFY(w->laidOutFor->isVisible());

        dialogs_.savePaths = {dir.filePath(QStringLiteral("book"))};
        dialogs_.names = {QStringLiteral("book")};
        w->SetDialogs(dialogs_.Make());
        w->exportCalc->trigger();
        QCOMPARE(dialogs_.warnings, QStringList());
        QVERIFY(dialogs_.fileDialogFilters.value(0).contains(QStringLiteral("*.") + suffix));
        QFile file(dir.filePath(QStringLiteral("book.") + suffix));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected =
            fmt::BuildCalcFile(w->Codes(), fmt::CalcModel(model), QStringLiteral("book")).bytes;
        QCOMPARE(file.readAll(), expected);
        Choose("Option1");
    }

    void laidOutForNamesWordWrap()
    {
        QCOMPARE(Form2::LaidOutForText({160, true}), QStringLiteral("for the TI-89"));
        QCOMPARE(Form2::LaidOutForText({240, false}), QStringLiteral("for the TI-92+, no wrap"));
        form1().findChild<QAction*>(QStringLiteral("wrap"))->trigger();
        Form2* w = Processed(kLine);
        QCOMPARE(w->TextLaidOutFor().wordWrap, false);
        QCOMPARE(w->laidOutFor->text(), QStringLiteral("for the TI-89, no wrap"));
        form1().findChild<QAction*>(QStringLiteral("wrap"))->trigger();
    }

    // What makes the shown text older than the book, and what does not.
    void olderThanTheBook_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("older");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("text typed") << "type" << true;
        QTest::newRow("calculator") << "Option2" << true;
        QTest::newRow("word wrap") << "wrap" << true;
        QTest::newRow("font size only") << "Command6" << false;
    }
    void olderThanTheBook()
    {
        QFETCH(QString, change);
        QFETCH(bool, older);
        Form2* w = Processed(kLine);
        QVERIFY(!w->olderNote->isVisible());
        if (change == QLatin1String("type"))
            QTest::keyClicks(main_->Text1(), "x");
        else if (change == QLatin1String("wrap"))
            form1().findChild<QAction*>(QStringLiteral("wrap"))->trigger();
        else if (!change.isEmpty())
            main_->Control<QAbstractButton>(change.toLatin1().constData())->click();
        QCOMPARE(w->OlderThanTheBook(), older);
        QCOMPARE(w->olderNote->isVisible(), older);
        QCOMPARE(w->olderNote->text(), QStringLiteral("older than the book"));
        // What is shown is still what goes out.
        w->copy->trigger();
        QCOMPARE(w->Codes(), kLine.substr(0, 40) + "\r\n" + kLine.substr(40) + "\r\n");

        ProcessRun(form1());  // a new run is up to date again
        QVERIFY(!w->OlderThanTheBook());
        QVERIFY(!w->olderNote->isVisible());
        Choose("Option1");
        if (change == QLatin1String("wrap"))
            form1().findChild<QAction*>(QStringLiteral("wrap"))->trigger();
    }

    void changeDuringRunMakesResultOlder()
    {
        main_->SetEditor(LongText());
        DuringRun([&] { QTest::keyClicks(main_->Text1(), "x"); });
        ProcessRun(form1());
        QVERIFY(CurrentForm2()->olderNote->isVisible());
    }

    // PROCESS waits for the run; the signals of the run decide, whatever way it ends.
    void processDisabledDuringRun_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("result") << "result";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("window closed") << "close";
    }
    void processDisabledDuringRun()
    {
        QFETCH(QString, ending);
        auto* process = main_->Control<QPushButton>("Command1");
        main_->SetEditor(LongText());
        bool disabledDuringRun = false;
        DuringRun([&] {
            disabledDuringRun = !process->isEnabled();
            if (ending == QLatin1String("cancel"))
                CurrentForm2()->Command1->click();
            else if (ending == QLatin1String("close"))
                CurrentForm2()->close();
        });
        ProcessRun(form1());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(disabledDuringRun);
        QVERIFY(process->isEnabled());
        QCOMPARE(process->text(), QStringLiteral("PROCESS"));
    }

    // F5 and Ctrl+Return press PROCESS from anywhere in the main window.
    void processShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    }
    void processShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        main_->SetEditor("ab");
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        main_->Text1()->setFocus();
        QTest::keyClick(main_->Text1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(CurrentForm2() != nullptr);
        QCOMPARE(ResultStateProblems(*CurrentForm2()), QString());
        QCOMPARE(CurrentForm2()->Codes(), std::string("ab\r\n"));
        QCOMPARE(form1().EditorCodes(), std::string("ab"));  // no line break typed
    }

    // A second PROCESS brings the window back in front of the main window.
    void secondProcessActivatesTheWindow()
    {
        Form2* w = Processed("ab");
        QTRY_COMPARE(QApplication::activeWindow(), w);
        form1().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form1());
        ProcessRun(form1());
        QTRY_COMPARE(QApplication::activeWindow(), w);
    }

    // Command lines the run broke are named beside the statistics, with their line numbers.
    void splitCommandLinesAreNamed_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("note");
        QTest::newRow("TI-89 splits the title") << "Option1"
                                                << "1 command line split";
        QTest::newRow("TI-92+ has room") << "Option2"
                                         << "";
    }
    void splitCommandLinesAreNamed()
    {
        QFETCH(QString, option);
        QFETCH(QString, note);
        Choose(option.toLatin1().constData());
        const std::string title = "_TIL The Lighthouse Keeper and the Long Winter Night";
        Form2* w = Processed("_CHA\r\n" + title + "\r\nBody text.");
        QCOMPARE(w->splitNote->isVisible(), !note.isEmpty());
        if (!note.isEmpty()) {
            QCOMPARE(w->splitNote->text(), note);
            QVERIFY2(
                w->splitNote->toolTip().contains(QStringLiteral("line 2: ") + QString::fromStdString(title)),
                qPrintable(w->splitNote->toolTip()));
        }
        Processed("_CHA\r\n_TIL Short\r\n");  // the next run says afresh
        QVERIFY(!w->splitNote->isVisible());
        Choose("Option1");
    }

    // Ctrl+C on a selection gives what the Copy item gives: the codes' own characters with
    // CR LF, not the stand-ins on the screen and not LF.
    void keyboardCopyIsTheCalculatorText_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("all selected") << true;
        QTest::newRow("second line") << false;
    }
    void keyboardCopyIsTheCalculatorText()
    {
        QFETCH(bool, all);
        const std::string text = std::string("a\x01b") + kLine;  // code 1 shows a stand-in
        Form2* w = Processed(text);
        w->copy->trigger();
        const QString whole = QGuiApplication::clipboard()->text();
        QVERIFY(whole.contains(QStringLiteral("\r\n")));
        QTextCursor cursor = w->text2->textCursor();
        if (all) {
            cursor.select(QTextCursor::Document);
        } else {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        w->text2->setTextCursor(cursor);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(w->text2, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        if (all)
            QCOMPARE(copied, whole);
        else
            QCOMPARE(copied, fmt::CodesToUnicode(Lines(w->Codes())[1]));
        QVERIFY(!copied.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    }

    // A click on the split note lists the split lines; an entry shows its line in both texts,
    // in the middle of each box, however far down the book it stands. Enter on the note
    // opens the list too.
    void splitLineShownInBothTexts()
    {
        std::string text;
        std::vector<std::string> lines;
        for (int n = 1; n <= 90; ++n) {
            // Lines 30 and 70 are titles too long for the screen; each body line breaks too,
            // so the processed text's lines run ahead of the book's.
            const std::string line = n == 30 ? "_TIL First long title of the book, far too wide for it"
                : n == 70                    ? "_PIC a_picture_name_too_long_for_the_screen_of_a_TI89"
                          : "Body line " + std::to_string(n) + " " + Repeat("wide words ", 4);
            lines.push_back(line);
            text += line + "\r\n";
        }
        Form2* w = Processed(text);
        w->resize(w->minimumSize());
        QVERIFY(w->splitNote->isVisible());
        QCOMPARE(w->splitNote->text(), QStringLiteral("2 command lines split"));
        QTest::mouseClick(w->splitNote, Qt::LeftButton);
        QVERIFY(w->splitMenu);
        QTRY_VERIFY(w->splitMenu->isVisible());
        const QList<QAction*> entries = w->splitMenu->actions();
        QCOMPARE(entries.size(), 2);
        QVERIFY2(
            entries[1]->text().startsWith(QStringLiteral("line 70: _PIC")), qPrintable(entries[1]->text()));
        w->splitMenu->hide();

        for (const int index : {1, 0}) {
            const int lineNumber = index == 1 ? 70 : 30;
            entries[index]->trigger();
            auto* editor = main_->Control<QTextEdit>("Text1");
            const QTextCursor caret = editor->textCursor();
            QCOMPARE(caret.blockNumber(), lineNumber - 1);
            QCOMPARE(caret.selectedText(), QString::fromStdString(lines[std::size_t(lineNumber - 1)]));
            const QRect shownLine = editor->cursorRect(caret);
            QVERIFY2(
                editor->viewport()->rect().contains(shownLine), "the line is out of sight in the editor");
            // Away from the box's top and bottom edges: brought to the middle.
            QVERIFY(shownLine.top() > editor->viewport()->height() / 4);

            const QTextCursor processed = w->text2->textCursor();
            const QString processedLine = processed.block().text();
            QVERIFY2(processedLine.startsWith(
                         QString::fromStdString(lines[std::size_t(lineNumber - 1)].substr(0, 5))),
                qPrintable(processedLine));
            QCOMPARE(processed.positionInBlock(), 0);
            // The processed text has more lines in front of it than the book has.
            QVERIFY(processed.blockNumber() > lineNumber - 1);
            QVERIFY(w->text2->viewport()->rect().contains(w->text2->cursorRect(processed)));
        }

        w->splitNote->setFocus();
        QTest::keyClick(w->splitNote, Qt::Key_Return);
        QTRY_VERIFY(w->splitMenu->isVisible());
        w->splitMenu->hide();
    }

    // Next to the owner where the screen has room, in the order below, right, left, above;
    // otherwise where it hides least of the owner, clear of what must stay in sight.
    void placeClearOf_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        // Owner 100,100 500x400; PROCESS row 200,400 300x50; window 400x200.
        QTest::newRow("room below") << QRect(0, 0, 1920, 1080) << QPoint(149, 508);
        QTest::newRow("slid up, still below") << QRect(0, 0, 1100, 700) << QPoint(149, 500);
        QTest::newRow("room right only") << QRect(0, 0, 1100, 690) << QPoint(608, 199);
        QTest::newRow("room above only") << QRect(0, -300, 650, 720) << QPoint(149, -108);
        // The top left corner hides 300x100 of the owner; slid above, 400x100.
        QTest::newRow("no room beside") << QRect(0, 0, 620, 620) << QPoint(0, 0);
        // The bottom corner hides a strip 20 high; every higher place hides the PROCESS row.
        QTest::newRow("only a strip clear") << QRect(0, 300, 700, 380) << QPoint(0, 480);
    }
    void placeClearOf()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        const QRect owner(100, 100, 500, 400);
        const QRect keepClear(200, 400, 300, 50);
        QCOMPARE(PlaceClearOf(owner, keepClear, QSize(400, 200), screen), expected);
    }
};

int RunForm2BookTests(int argc, char** argv)
{
    Form2BookTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "form2_book_test.moc"
