// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/processed/qt_fit_host.h"

#include "ui/processed/Form2.h"
#include "ui/shared/files/app_state.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

namespace gdx::ui {

namespace {

int eventIntervalMs = QtFitHost::kEventIntervalMs;

}  // namespace

void QtFitHost::SetEventInterval(int ms)
{
    eventIntervalMs = ms;
}

int QtFitHost::EventInterval()
{
    return eventIntervalMs;
}

std::int64_t QtFitHost::SteadyClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QtFitHost::QtFitHost(ProcessOwner* owner, Form2* form2, Clock clock)
    : owner_(owner),
      ownerWindow_(owner ? &owner->OwnerWindow() : nullptr),
      form2_(form2),
      clock_(std::move(clock)),
      intervalMs_(eventIntervalMs)
{
    if (ProcessOwner* owner = Owner())
        lastWordWrap_ = owner->WordWrapChecked();
    lastEvents_ = clock_();
}

std::int32_t QtFitHost::TargetWidth()
{
    return ui::TargetWidth;
}

bool QtFitHost::WordWrap()
{
    // Should the main window go away mid-run, the run ends at the next pass anyway; until
    // then the last mark it showed stands.
    if (ProcessOwner* owner = Owner())
        lastWordWrap_ = owner->WordWrapChecked();
    return lastWordWrap_;
}

std::int16_t QtFitHost::CancelFlag()
{
    return ui::CancelFlag;
}

void QtFitHost::SetCancelFlag(std::int16_t flag)
{
    ui::CancelFlag = flag;
}

void QtFitHost::Yield()
{
    // Even the clock costs something at two yields per character: look at it every 64th.
    if ((++yields_ & 63u) != 0)
        return;
    if (clock_() - lastEvents_ < intervalMs_)
        return;
    LetEventsRun();
}

void QtFitHost::LetEventsRun()
{
    FlushProgress();
    QCoreApplication::processEvents();
    // Either window may have been closed while the events ran; the work has nowhere to go.
    if (!ownerWindow_ || !form2_)
        ui::CancelFlag = -1;
    lastEvents_ = clock_();
}

void QtFitHost::ProgressMaximum(float maximum)
{
    maximum_ = static_cast<int>(maximum);
}

void QtFitHost::ProgressValue(float value)
{
    value_ = static_cast<int>(value);
}

void QtFitHost::FlushProgress()
{
    if (form2_)
        form2_->ShowProgress(maximum_, value_);
}

void QtFitHost::Statistics(std::int64_t fileSize, std::int64_t modifications)
{
    if (form2_)
        form2_->SetStatistics(fileSize, modifications);
}

}  // namespace gdx::ui
