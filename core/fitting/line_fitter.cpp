// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitting/line_fitter.h"

#include <typeinfo>

#include "core/fitting/char_width.h"
#include "core/fitting/huge_pages.h"
#include "core/fitting/plain_fitter.h"
#include "core/fitting/work_text.h"

namespace gdx {

namespace {

constexpr std::int16_t Cancelled = -1;
constexpr std::int64_t FileSizeExtra = 5;  // the reported file size counts 5 bytes beyond the text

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

// The running state of one pass. Rather than counting the current word's length and width
// character by character, it remembers where the word began and how wide the line was
// there; the two counts are differences taken only when a line overflows. That keeps
// the common character down to a few instructions. Widths are 64-bit so that no text
// length can overflow them.
struct LineState {
    std::int64_t position = 0;  // 1-based position of the character just read
    std::int64_t lineWidth = 0;
    std::int64_t wordStart = 0;  // position of the space or line start in front of the word
    std::int64_t wordBase = 0;   // line width in front of that space
    std::int64_t modifications = 0;

    std::int64_t WordLength() const { return position - wordStart; }  // without the space
    std::int64_t WordWidth() const { return lineWidth - wordBase; }   // with the space
    void NewLine()
    {
        lineWidth = wordBase = 0;
        wordStart = position;
    }
};

// Measures character c, just read, into the line; true when the line now overflows.
inline bool Measure(unsigned char c, LineState& s, std::int64_t targetWidth)
{
    // A space starts a new word. Chosen by a mask, not a branch: spaces come too
    // irregularly to predict, and a missed guess costs more than the whole character.
    const std::int64_t space = -static_cast<std::int64_t>(c == ' ');
    s.wordStart ^= (s.wordStart ^ s.position) & space;
    s.wordBase ^= (s.wordBase ^ s.lineWidth) & space;
    if (c <= '\r' && (c == '\r' || c == '\n')) [[unlikely]]
        s.NewLine();
    s.lineWidth += CharWidths[c];
    return s.lineWidth > targetWidth;
}

// What a line overflow does: a break in front of the word, or in front of character c.
template <class Host>
void Overflow(unsigned char c, LineState& s, WorkText& work, std::size_t& next, Host& host)
{
    if (!host.WordWrap() || s.WordWidth() == s.lineWidth) {
        // A character wider than the screen on an otherwise empty line stays there:
        // a break in front of it would only move it to the next empty line, for ever.
        if (s.lineWidth == CharWidths[c])
            return;
        work.BreakBeforeCurrent(next);
    } else {
        // The space in front of the word stays at the end of the old line.
        work.BreakBeforeLast(static_cast<std::size_t>(s.WordLength()), next);
        s.position -= s.WordLength();
    }
    ++s.modifications;
    s.NewLine();
}

// One pass for any host: every host call in its place, once per character.
template <class Host>
void FitEachCharacter(std::string_view text, Host& host, WorkText& work, LineState& state, std::size_t& next)
{
    for (;;) {
        if (host.CancelFlag() == Cancelled)
            break;
        host.Yield();
        const unsigned char c =
            work.HasPending() ? work.NextPending(next) : static_cast<unsigned char>(text[next++]);
        ++state.position;
        if (Measure(c, state, host.TargetWidth()))
            Overflow(c, state, work, next, host);
        host.ProgressMaximum(static_cast<float>(work.Length()));
        host.Yield();
        host.ProgressValue(static_cast<float>(state.position));
        if (next == text.size() && !work.HasPending())
            break;
    }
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
    std::size_t next = 0;  // the next character of the input not read yet
    FitEachCharacter(text, host, work, state, next);

    // The text ends in a line break unless the character before its last one is a CR
    // (a run that ended early gets none).
    const std::int16_t flag = host.CancelFlag();
    if (flag == 0 && state.position >= 2 && work.At(state.position - 1) != '\r') {
        work.BreakBehindPosition(next);
        ++state.modifications;
    }

    result.text = work.Take(next);
    result.Modifications = state.modifications;
    result.FileSize = static_cast<std::int64_t>(result.text.size()) + FileSizeExtra;
    result.cancelled = flag == Cancelled;
    host.Statistics(result.FileSize, result.Modifications);
    result.statisticsWritten = true;
    return result;
}

// The plain host's yields do nothing, so its settings and its CancelFlag cannot change
// while it runs, and its progress calls are empty: the pass can take a screen line at a time.
FitResult FitPlain(std::string_view text, PlainCalls& host, const PlainFit& fit)
{
    FitResult result;
    host.SetCancelFlag(0);
    result.FileSize = FileSizeExtra;
    if (text.empty())
        return result;
    // Room for a break every eight characters or so before the buffer has to move.
    result.text.reserve(text.size() + text.size() / 8 + 16);
    AdviseHugePages(result.text.data(), result.text.capacity());
    result.Modifications = FitPlainText(text, fit, result.text).breaks;
    result.FileSize += static_cast<std::int64_t>(result.text.size());
    host.Statistics(result.FileSize, result.Modifications);
    result.statisticsWritten = true;
    return result;
}

}  // namespace

FitResult FitLines(std::string_view text, FitHost& host)
{
    if (typeid(host) == typeid(PlainFitHost)) {
        PlainCalls calls(static_cast<PlainFitHost&>(host));
        const std::int32_t width = calls.TargetWidth();
        if (width < WidestCharacter)
            return Fit(text, calls);
        return FitPlain(text, calls, {width, calls.WordWrap()});
    }
    return Fit(text, host);
}

}  // namespace gdx
