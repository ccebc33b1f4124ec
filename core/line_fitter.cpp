#include "core/line_fitter.h"

#include <typeinfo>

#include "core/char_width.h"
#include "core/work_text.h"

namespace gdx {

namespace {

constexpr std::int16_t Cancelled = -1;
constexpr std::int64_t FileSizeExtra = 5;  // what the calculator file adds around the text

// Calls a PlainFitHost's members by name instead of through the vtable, so that its empty
// progress and yield calls vanish from the per-character loop.
class PlainCalls {
public:
    explicit PlainCalls(PlainFitHost& host) : host_(host) {}
    std::int32_t TargetWidth() { return host_.PlainFitHost::TargetWidth(); }
    bool WordWrap() { return host_.PlainFitHost::WordWrap(); }
    std::int16_t CancelFlag() { return host_.PlainFitHost::CancelFlag(); }
    void SetCancelFlag(std::int16_t flag) { host_.PlainFitHost::SetCancelFlag(flag); }
    void Yield() { host_.PlainFitHost::Yield(); }
    void ProgressMaximum(float maximum) { host_.PlainFitHost::ProgressMaximum(maximum); }
    void ProgressValue(float value) { host_.PlainFitHost::ProgressValue(value); }
    void Statistics(std::int64_t fileSize, std::int64_t modifications)
    {
        host_.PlainFitHost::Statistics(fileSize, modifications);
    }

private:
    PlainFitHost& host_;
};

// The running state of one pass; widths are 64-bit so that no text length can overflow them.
struct LineState {
    std::int64_t lineWidth = 0;
    std::int64_t wordWidth = 0;
    std::int64_t wordLength = 0;  // characters of the word, not counting the space in front
    std::int64_t modifications = 0;

    void Reset() { lineWidth = wordWidth = wordLength = 0; }
};

// Measures character c, just read, and puts a break where the line overflows.
template <class Host>
void Measure(unsigned char c, LineState& s, WorkText& work, Host& host)
{
    if (c == ' ') {
        s.wordLength = 0;
        s.wordWidth = 0;
    } else {
        ++s.wordLength;
    }
    if (c == '\r' || c == '\n')
        s.Reset();
    const int width = CharWidths[c];
    s.lineWidth += width;
    s.wordWidth += width;
    if (s.lineWidth <= host.TargetWidth())
        return;
    if (!host.WordWrap() || s.wordWidth == s.lineWidth) {
        // A character wider than the screen on an otherwise empty line stays there:
        // a break in front of it would only move it to the next empty line, for ever.
        if (s.lineWidth == width)
            return;
        work.BreakBeforeCurrent();
    } else {
        // The space in front of the word stays at the end of the old line.
        work.BreakBeforeLast(static_cast<std::size_t>(s.wordLength));
    }
    ++s.modifications;
    s.Reset();
}

template <class Host>
FitResult Fit(std::string_view text, Host& host)
{
    FitResult result;
    host.SetCancelFlag(0);
    if (text.empty()) {
        result.FileSize = FileSizeExtra;
        return result;
    }

    WorkText work(text);
    LineState state;
    for (;;) {
        if (host.CancelFlag() == Cancelled)
            break;
        host.Yield();
        Measure(work.Next(), state, work, host);
        host.ProgressMaximum(static_cast<float>(work.Length()));
        host.Yield();
        host.ProgressValue(static_cast<float>(work.Position()));
        if (work.AtEnd())
            break;
    }

    // The text ends in a line break unless the character before its last one is a CR
    // (a run that ended early gets none).
    const std::int16_t flag = host.CancelFlag();
    const std::int64_t position = work.Position();
    if (flag == 0 && position >= 2 && work.At(position - 1) != '\r') {
        work.BreakBehindPosition();
        ++state.modifications;
    }

    result.text = work.Take();
    result.Modifications = state.modifications;
    result.FileSize = static_cast<std::int64_t>(result.text.size()) + FileSizeExtra;
    result.cancelled = flag == Cancelled;
    host.Statistics(result.FileSize, result.Modifications);
    result.statisticsWritten = true;
    return result;
}

}  // namespace

FitResult FitLines(std::string_view text, FitHost& host)
{
    if (typeid(host) == typeid(PlainFitHost)) {
        PlainCalls calls(static_cast<PlainFitHost&>(host));
        return Fit(text, calls);
    }
    return Fit(text, host);
}

}  // namespace gdx
