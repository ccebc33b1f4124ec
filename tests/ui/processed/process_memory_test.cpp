// SPDX-License-Identifier: GPL-3.0-or-later
// PROCESS on a machine out of memory: whichever large allocation of the run fails, the run
// ends with a message, PROCESS works again, the editor's text stays and no partial text
// passes for a result.
#include "form2_test_support.h"

#include "core/fitting/line_fitter.h"
#include "tests/support/failing_allocation.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/main/process_run.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace gdx::ui::test {

using gdx::test::FailAllocation;
using gdx::test::StopFailing;

class ProcessMemoryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> main_;
    QStringList errors_;

private slots:
    void init()
    {
        main_ = std::make_unique<MainWindow>();
        errors_.clear();
        // PROCESS asks nothing; it may only tell of an error.
        Form1Dialogs dialogs;
        dialogs.showError = [this](QWidget*, const QString& message) { errors_ << message; };
        main_->form().SetDialogs(std::move(dialogs));
    }
    void cleanup()
    {
        StopFailing();
        main_.reset();
    }

    // Each large allocation in turn fails, until a run needs no more than were failed.
    void everyLargeAllocationOfARun()
    {
        const std::string text = Repeat("_TIL The Lighthouse Keeper of the Northern Isles\r\n"
                                        "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj\r\n",
            4000);
        main_->SetEditor("ab");
        auto* process = main_->Control<QPushButton>("Command1");
        process->click();
        QVERIFY(errors_.isEmpty());
        main_->SetEditor(text);
        auto* editor = main_->Control<CalcTextEdit>("Text1");
        editor->document()->setModified(true);

        int failures = 0;
        bool gotThrough = false;
        for (int nth = 1; nth <= 200 && !gotThrough; ++nth) {
            errors_.clear();
            FailAllocation(std::size_t {64} << 10, nth);
            process->click();
            gotThrough = !StopFailing();
            if (gotThrough)
                break;
            ++failures;
            const QByteArray at = QByteArray("failing large allocation ") + QByteArray::number(nth);
            QVERIFY2(errors_ == QStringList {"Cannot process the text:\nout of memory"}, at);
            QVERIFY2(process->isEnabled(), at);
            QVERIFY2(!ProcessRunning(), at);
            if (Form2* w = CurrentForm2()) {
                QVERIFY2(!w->isVisible() && !w->Running(), at);
                QVERIFY2(w->Codes().empty() && w->text2->document()->isEmpty(), at);
                QVERIFY2(!w->text2->isVisibleTo(w), at);
            }
            QVERIFY2(editor->Codes() == text, at);
            QVERIFY2(editor->document()->isModified(), at);
            QVERIFY2(main_->form().focusWidget() == main_->Text1(), at);
        }
        QVERIFY2(failures >= 2, "the run made fewer large allocations than it must");
        QVERIFY2(gotThrough, "the run never got through");

        // The run that got through shows the whole result.
        QVERIFY(errors_.isEmpty());
        Form2* w = CurrentForm2();
        QVERIFY(w);
        QCOMPARE(ResultStateProblems(*w), QString());
        PlainFitHost host(160, true);
        QVERIFY(w->Codes() == FitLines(text, host).text);
        qInfo("%d large allocations of the run failed in turn", failures);
    }
};

}  // namespace gdx::ui::test

int RunProcessMemoryTests(int argc, char** argv)
{
    gdx::ui::test::ProcessMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "process_memory_test.moc"
