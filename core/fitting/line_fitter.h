// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace gdx {

// Everything the fitter reads or drives while it runs. The editor implements it
// over its widgets and the event loop; tests and the batch tool implement it plainly.
class FitHost {
public:
    virtual ~FitHost() = default;
    virtual std::int32_t TargetWidth() = 0;             // read for every character
    virtual bool WordWrap() = 0;                        // read at every overflow
    virtual std::int16_t CancelFlag() = 0;              // 0 = go on, -1 = stop; tested before every character
    virtual void SetCancelFlag(std::int16_t flag) = 0;  // the fitter sets 0 when a run starts
    virtual void Yield() = 0;                           // let pending user-interface events run
    virtual void ProgressMaximum(float maximum) = 0;    // current length of the work text
    virtual void ProgressValue(float value) = 0;        // current position
    virtual void Statistics(std::int64_t fileSize, std::int64_t modifications) = 0;
};

struct FitResult {
    std::string text;  // the fitted work text (as far as it got, when cancelled)
    std::int64_t Modifications = 0;
    std::int64_t FileSize = 0;  // length of the fitted text + 5
    bool cancelled = false;
    bool statisticsWritten = false;  // false only for an empty text
};

// Inserts CR LF wherever a screen line would grow wider than the host's TargetWidth.
FitResult FitLines(std::string_view text, FitHost& host);

// A host with fixed settings that never cancels and ignores progress.
class PlainFitHost : public FitHost {
public:
    PlainFitHost(std::int32_t targetWidth, bool wordWrap) : width_(targetWidth), wrap_(wordWrap) {}
    std::int32_t TargetWidth() override { return width_; }
    bool WordWrap() override { return wrap_; }
    std::int16_t CancelFlag() override { return cancel_; }
    void SetCancelFlag(std::int16_t flag) override { cancel_ = flag; }
    void Yield() override {}
    void ProgressMaximum(float) override {}
    void ProgressValue(float) override {}
    void Statistics(std::int64_t, std::int64_t) override {}

private:
    std::int32_t width_;
    bool wrap_;
    std::int16_t cancel_ = 0;
};

}  // namespace gdx
