// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/fitting/line_fitter.h"
#include "ui/processed/process_owner.h"

#include <QPointer>
#include <cstdint>
#include <functional>

namespace gdx::ui {

class Form2;

// The fitter's host inside the editor: the shared settings, the main window's Word Wrap mark,
// the processed-text window's progress bar and statistics, and the event loop.
//
// The fitter yields twice per character. Letting Qt process events that often makes a long
// text crawl, so events (and with them the progress bar) get a turn only once about
// kEventIntervalMs of work have passed: Cancel, the target buttons and Word Wrap still act
// within a few milliseconds, and the character they act on is the next one the fitter reads.
class QtFitHost final : public FitHost {
public:
    static constexpr int kEventIntervalMs = 15;

    // The interval for hosts made from now on. Tests make it 0, which gives the events a
    // turn every 32 characters, so that they can act at a known point of a run on any machine.
    static void SetEventInterval(int ms);
    static int EventInterval();

    // Milliseconds from any fixed point; tests give a clock of their own, so that the turns
    // do not depend on how busy the machine is.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t SteadyClock();

    QtFitHost(ProcessOwner* owner, Form2* form2, Clock clock = SteadyClock);

    std::int32_t TargetWidth() override;
    bool WordWrap() override;
    std::int16_t CancelFlag() override;
    void SetCancelFlag(std::int16_t flag) override;
    void Yield() override;
    void ProgressMaximum(float maximum) override;
    void ProgressValue(float value) override;
    void Statistics(std::int64_t fileSize, std::int64_t modifications) override;

    // Puts the latest maximum and value on the progress bar now.
    void FlushProgress();

private:
    void LetEventsRun();

    // The owner, while its window is there.
    ProcessOwner* Owner() const { return ownerWindow_ ? owner_ : nullptr; }
    ProcessOwner* owner_;
    QPointer<QWidget> ownerWindow_;
    QPointer<Form2> form2_;
    Clock clock_;
    std::int64_t lastEvents_ = 0;
    int intervalMs_;
    std::uint32_t yields_ = 0;
    bool lastWordWrap_ = true;
    int maximum_ = 0;
    int value_ = 0;
};

}  // namespace gdx::ui
