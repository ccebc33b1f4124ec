// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

#include "core/fitting/line_fitter.h"

namespace gdx::test {

// One call the fitter made on its host, with the value passed or returned.
struct HostCall {
    enum Kind {
        TargetWidth,
        WordWrap,
        CancelFlag,
        SetCancelFlag,
        Yield,
        ProgressMaximum,
        ProgressValue,
        Statistics
    };
    Kind kind;
    double value = 0;
    std::int64_t second = 0;  // Statistics: the modifications
    bool operator==(const HostCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HostCall& call);

// A host that records every call and, like a user clicking during a run, can change the
// target width and word wrap at its yields and press Cancel at a chosen yield. What it
// does depends only on the calls it has seen, so two fitters that make the same calls
// see the same host.
class RecordingHost : public FitHost {
public:
    RecordingHost(std::int32_t targetWidth, bool wordWrap) : width_(targetWidth), wrap_(wordWrap) {}

    // At each yield, now and then, picks a new width from `widths` or toggles word wrap.
    void ChangeSettingsAtRandom(unsigned stream, std::vector<std::int32_t> widths);
    // Sets CancelFlag to -1 during yield number `yield` (counted from 1).
    void CancelAtYield(std::int64_t yield) { cancelAt_ = yield; }
    // Sets the target width to `width` during yield number `yield`.
    void ChangeWidthAtYield(std::int64_t yield, std::int32_t width)
    {
        widthChangeAt_ = yield;
        newWidth_ = width;
    }

    std::int32_t TargetWidth() override;
    bool WordWrap() override;
    std::int16_t CancelFlag() override;
    void SetCancelFlag(std::int16_t flag) override;
    void Yield() override;
    void ProgressMaximum(float maximum) override;
    void ProgressValue(float value) override;
    void Statistics(std::int64_t fileSize, std::int64_t modifications) override;

    std::vector<HostCall> calls;

private:
    std::int32_t width_;
    bool wrap_;
    std::int16_t cancel_ = 0;
    std::int64_t yields_ = 0;
    std::optional<std::int64_t> cancelAt_;
    std::optional<std::int64_t> widthChangeAt_;
    std::int32_t newWidth_ = 0;
    std::optional<std::mt19937> random_;
    std::vector<std::int32_t> widths_;
};

// The progress values (or maxima) among the recorded calls, in order.
std::vector<double> Reported(const std::vector<HostCall>& calls, HostCall::Kind kind);

}  // namespace gdx::test
