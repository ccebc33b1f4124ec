// SPDX-License-Identifier: GPL-3.0-or-later
// PROCESS as the user sees it: from the click to the result shown in the processed-text
// window, and from a Cancel click to the window gone, on an offscreen display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <random>
#include <string>

#include "ui/main/Form1.h"
#include "ui/processed/Form2.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/main/process_run.h"

namespace {

// Paragraphs of prose-like words that need a break every line or so; the same every run.
std::string Paragraphs(std::size_t size)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(size));
    static constexpr char letters[] = "etaoinshrdlucmfwypvbgkjqxz";
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        const std::size_t length = 1 + random() % 7 + random() % 6;
        for (std::size_t i = 0; i < length; ++i)
            text += letters[random() % (sizeof letters - 1)];
        text += random() % 80 == 0 ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

// One offscreen application and main window for all benchmarks of this file.
gdx::ui::Form1& MainWindow()
{
    static std::unique_ptr<QApplication> app;
    static std::unique_ptr<gdx::ui::Form1> form1;
    if (!form1) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "process_run_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        form1 = std::make_unique<gdx::ui::Form1>();
        form1->show();
        QCoreApplication::processEvents();
    }
    return *form1;
}

// Puts the text into the editor and lets the editor lay it out in the background, as it
// would have done long before the user presses PROCESS; otherwise that work falls into the
// first runs' event turns and is counted as theirs.
void SetEditor(gdx::ui::Form1& form1, const std::string& codes)
{
    form1.findChild<gdx::ui::CalcTextEdit*>(QStringLiteral("Text1"))->SetCodes(codes);
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Click to result on the screen: the run, the text put into the window, and the paint.
void BM_ProcessRun(benchmark::State& state)
{
    gdx::ui::Form1& form1 = MainWindow();
    SetEditor(form1, Paragraphs(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        gdx::ui::ProcessRun(form1);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProcessRun)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Clicks Cancel at the first turn of the events once the run has reached `position`.
void CancelAt(int position, QElapsedTimer& sinceClick)
{
    QTimer::singleShot(0, [position, &sinceClick] {
        gdx::ui::Form2* w = gdx::ui::CurrentForm2();
        if (!w || !gdx::ui::ProcessRunning())
            return;
        if (w->ProgressBar1->value() < position) {
            CancelAt(position, sinceClick);
            return;
        }
        w->Command1->click();
        sinceClick.start();
    });
}

// Cancel clicked at `range(1)` percent of a `range(0)`-byte run, until the window is hidden
// and the run has handed the event loop back: what the user waits for. A megabyte is laid
// out before the first turn of the events comes, so the text is larger here.
void BM_CancelLatency(benchmark::State& state)
{
    gdx::ui::Form1& form1 = MainWindow();
    SetEditor(form1, Paragraphs(static_cast<std::size_t>(state.range(0))));
    const auto position = static_cast<int>(state.range(0) * state.range(1) / 100);
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer sinceClick;
        CancelAt(position, sinceClick);
        gdx::ui::ProcessRun(form1);
        if (!sinceClick.isValid()) {
            state.SkipWithError("the run ended before Cancel was clicked");
            break;
        }
        const double ms = static_cast<double>(sinceClick.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CancelLatency)
    ->Args({4 << 20, 0})
    ->Args({4 << 20, 50})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
