// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_host.h"

#include <utility>

namespace gdx::test {

// Keeps a log of the calls made on a test host, each entry holding the value passed or returned,
// and acts as a user who changes settings in mid-run. The getters log the value they then return.
// Apart from SetCancelFlag, the host's state changes only inside Yield, so a getter asked twice
// between yields answers the same. Reported picks one kind of call out of the log, and the stream
// operator prints an entry by using its kind as an index into a name table, which must therefore
// keep the order of HostCall::Kind.
std::ostream& operator<<(std::ostream& out, const HostCall& call)
{
    static const char* const names[] = {"TargetWidth", "WordWrap", "CancelFlag", "SetCancelFlag", "Yield",
        "ProgressMaximum", "ProgressValue", "Statistics"};
    out << names[call.kind] << '(' << call.value;
    if (call.kind == HostCall::Statistics)
        out << ", " << call.second;
    return out << ')';
}

void RecordingHost::ChangeSettingsAtRandom(unsigned stream, std::vector<std::int32_t> widths)
{
    // Seeds the generator, so the same stream number and the same calls replay the same changes.
    random_.emplace(stream);
    widths_ = std::move(widths);
}

std::int32_t RecordingHost::TargetWidth()
{
    calls.push_back({HostCall::TargetWidth, double(width_)});
    return width_;
}

bool RecordingHost::WordWrap()
{
    calls.push_back({HostCall::WordWrap, double(wrap_)});
    return wrap_;
}

std::int16_t RecordingHost::CancelFlag()
{
    calls.push_back({HostCall::CancelFlag, double(cancel_)});
    return cancel_;
}

void RecordingHost::SetCancelFlag(std::int16_t flag)
{
    calls.push_back({HostCall::SetCancelFlag, double(flag)});
    cancel_ = flag;
}

void RecordingHost::Yield()
{
    calls.push_back({HostCall::Yield});
    // An unset optional compares unequal to any number, so without CancelAtYield or
    // ChangeWidthAtYield these tests never fire.
    if (++yields_ == cancelAt_)
        cancel_ = -1;
    if (yields_ == widthChangeAt_)
        width_ = newWidth_;
    if (!random_)
        return;
    auto& random = *random_;
    // With no widths the draw is skipped, not just ignored, so an empty list also shifts which
    // yields toggle word wrap.
    if (!widths_.empty() && random() % 37 == 0)
        width_ = widths_[random() % widths_.size()];
    if (random() % 53 == 0)
        wrap_ = !wrap_;
}

void RecordingHost::ProgressMaximum(float maximum)
{
    calls.push_back({HostCall::ProgressMaximum, double(maximum)});
}

void RecordingHost::ProgressValue(float value)
{
    calls.push_back({HostCall::ProgressValue, double(value)});
}

void RecordingHost::Statistics(std::int64_t fileSize, std::int64_t modifications)
{
    calls.push_back({HostCall::Statistics, double(fileSize), modifications});
}

std::vector<double> Reported(const std::vector<HostCall>& calls, HostCall::Kind kind)
{
    std::vector<double> values;
    for (const auto& call : calls)
        if (call.kind == kind)
            values.push_back(call.value);
    return values;
}

}  // namespace gdx::test
