// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's fitter host: events only every few milliseconds, progress shown when they
// run, and a run that loses its window stops.
#include "form2_test_support.h"

#include "ui/shared/files/app_state.h"
#include "ui/main/process_run.h"
#include "ui/processed/qt_fit_host.h"

#include <QProgressBar>
#include <QTest>

namespace gdx::ui::test {

namespace {

// Counts the events that reach it, so a test can tell whether the host let events run.
class EventCounter : public QObject {
public:
    int count = 0;
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++count;
        return true;
    }
};

void YieldTimes(QtFitHost& host, int times)
{
    for (int i = 0; i < times; ++i)
        host.Yield();
}

}  // namespace

class QtFitHostTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> main_;
    Form2* form2_ = nullptr;
    std::int64_t now_ = 0;  // the hosts' clock, moved on by the tests alone

    QtFitHost::Clock Clock()
    {
        return [this] { return now_; };
    }
    void Wait(int ms) { now_ += ms; }

private slots:
    void init()
    {
        QtFitHost::SetEventInterval(QtFitHost::kEventIntervalMs);
        main_ = std::make_unique<MainWindow>();
        main_->SetEditor("ab");
        ProcessRun(main_->form());
        form2_ = CurrentForm2();
        QVERIFY(form2_);
        CancelFlag = 0;
    }
    void cleanup() { main_.reset(); }

    void eventsRunOnlyAfterTheInterval()
    {
        QtFitHost host(&main_->form(), form2_, Clock());
        EventCounter counter;
        counter.Post();
        Wait(QtFitHost::kEventIntervalMs + 5);
        YieldTimes(host, 63);
        QCOMPARE(counter.count, 0);  // the clock is looked at only every 64th yield
        host.Yield();
        QCOMPARE(counter.count, 1);

        counter.Post();
        Wait(QtFitHost::kEventIntervalMs - 1);
        YieldTimes(host, 64);
        QCOMPARE(counter.count, 1);  // too soon after the last time
        Wait(1);
        YieldTimes(host, 64);
        QCOMPARE(counter.count, 2);
    }

    void progressShownWhenEventsRun()
    {
        QtFitHost host(&main_->form(), form2_, Clock());
        form2_->ProgressBar1->setRange(0, 1000);
        form2_->ProgressBar1->setValue(900);
        host.ProgressMaximum(50.0f);
        host.ProgressValue(20.0f);
        QCOMPARE(form2_->ProgressBar1->value(), 900);  // not yet: no events have run
        Wait(QtFitHost::kEventIntervalMs + 5);
        YieldTimes(host, 64);
        QCOMPARE(form2_->ProgressBar1->maximum(), 50);
        QCOMPARE(form2_->ProgressBar1->value(), 20);
    }

    void settingsReadWhenAsked()
    {
        QtFitHost host(&main_->form(), form2_, Clock());
        TargetWidth = 240;
        QCOMPARE(host.TargetWidth(), 240);
        TargetWidth = 160;
        QCOMPARE(host.TargetWidth(), 160);
        QCOMPARE(host.WordWrap(), main_->form().WordWrapChecked());
        main_->Control<QAction>("wrap")->trigger();
        QCOMPARE(host.WordWrap(), main_->form().WordWrapChecked());
        host.SetCancelFlag(-1);
        QCOMPARE(CancelFlag, std::int16_t {-1});
        QCOMPARE(host.CancelFlag(), std::int16_t {-1});
    }

    void runStopsWhenItsWindowGoes()
    {
        QtFitHost host(&main_->form(), form2_, Clock());
        delete form2_;
        Wait(QtFitHost::kEventIntervalMs + 5);
        YieldTimes(host, 64);
        QCOMPARE(host.CancelFlag(), std::int16_t {-1});
        host.Statistics(9, 1);  // nowhere to write them, and no crash
        host.FlushProgress();
    }
};

}  // namespace gdx::ui::test

int RunQtFitHostTests(int argc, char** argv)
{
    gdx::ui::test::QtFitHostTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_fit_host_test.moc"
