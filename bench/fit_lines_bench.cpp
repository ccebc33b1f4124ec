// SPDX-License-Identifier: GPL-3.0-or-later
// FitLines on generated prose, from one calculator variable's worth of text to 100 MB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "core/fitting/line_fitter.h"

namespace {

// Prose-like text: words of mixed lengths, now and then punctuation, paragraphs of a few
// dozen to a few hundred words ending in CR LF. The same every run.
std::string Prose(std::size_t size, bool withSpaces)
{
    std::mt19937 random(size);
    static constexpr char letters[] = "etaoinshrdlucmfwypvbgkjqxzETAOINS";
    std::string text;
    text.reserve(size + 64);
    int wordsLeft = 0;
    while (text.size() < size) {
        if (wordsLeft-- == 0) {
            text += "\r\n";
            wordsLeft = 30 + int(random() % 300);
        }
        const std::size_t length = 1 + random() % 7 + random() % 6;
        for (std::size_t i = 0; i < length; ++i)
            text += letters[random() % (sizeof letters - 1)];
        if (random() % 9 == 0)
            text += ".,;:!?"[random() % 6];
        if (withSpaces)
            text += ' ';
    }
    text.resize(size);
    return text;
}

const std::string& CachedProse(std::size_t size, bool withSpaces)
{
    static std::map<std::pair<std::size_t, bool>, std::string> texts;
    auto& text = texts[{size, withSpaces}];
    if (text.empty())
        text = Prose(size, withSpaces);
    return text;
}

// A host that does nothing, known to the fitter only through the interface.
class IdleHost final : public gdx::FitHost {
public:
    std::int32_t TargetWidth() override { return 160; }
    bool WordWrap() override { return true; }
    std::int16_t CancelFlag() override { return flag_; }
    void SetCancelFlag(std::int16_t flag) override { flag_ = flag; }
    void Yield() override {}
    void ProgressMaximum(float) override {}
    void ProgressValue(float) override {}
    void Statistics(std::int64_t, std::int64_t) override {}

private:
    std::int16_t flag_ = 0;
};

template <class Host>
void Fit(benchmark::State& state, Host host, std::size_t size, bool withSpaces)
{
    const std::string& text = CachedProse(size, withSpaces);
    for (auto _ : state) {
        gdx::FitResult result = gdx::FitLines(text, host);
        benchmark::DoNotOptimize(result.text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

struct Size {
    const char* name;
    std::size_t bytes;
};
constexpr Size sizes[] = {{"64KB", 64u << 10}, {"1MB", 1u << 20}, {"100MB", 100u << 20}};

const bool registered = [] {
    for (const Size& s : sizes) {
        const std::string size = s.name;
        const std::size_t bytes = s.bytes;
        benchmark::RegisterBenchmark(("BM_FitLines/" + size).c_str(), [bytes](benchmark::State& st) {
            Fit(st, gdx::PlainFitHost(160, true), bytes, true);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_FitLinesNoWrap/" + size).c_str(), [bytes](benchmark::State& st) {
            Fit(st, gdx::PlainFitHost(160, false), bytes, true);
        })->Unit(benchmark::kMillisecond);
    }
    // The same work through virtual calls, as a host other than the plain one costs.
    benchmark::RegisterBenchmark("BM_FitLinesVirtualHost/1MB", [](benchmark::State& st) {
        Fit(st, IdleHost(), 1u << 20, true);
    })->Unit(benchmark::kMillisecond);
    // Words with no space between them: every line ends inside a word.
    benchmark::RegisterBenchmark("BM_FitLinesNoSpaces/1MB", [](benchmark::State& st) {
        Fit(st, gdx::PlainFitHost(160, true), 1u << 20, false);
    })->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
