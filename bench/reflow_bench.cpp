// SPDX-License-Identifier: GPL-3.0-or-later
// Shaping a plain-text book: joining the lines of a text wrapped at 70 columns and making
// chapters of its headings, and judging a text that needs neither.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

#include "core/reflow/reflow.h"

namespace {

// Prose wrapped at 70 columns with LF line ends, as the public-domain libraries give their
// books: paragraphs of 40 to 200 words separated by blank lines, a heading every 60 of them.
// `wrapped` false: each paragraph one line. The same every run.
std::string Book(std::size_t size, bool wrapped)
{
    std::mt19937 random(static_cast<unsigned>(size));
    static constexpr char letters[] = "etaoinshrdlucmfwypvbgkjqxz";
    std::string text;
    text.reserve(size + 256);
    std::size_t column = 0;
    int wordsLeft = 0, paragraphs = 0, chapter = 0;
    std::string word;
    while (text.size() < size) {
        if (wordsLeft-- == 0) {
            text += column == 0 && text.empty() ? "" : "\n\n";
            if (paragraphs++ % 60 == 0)
                text += "CHAPTER " + std::to_string(++chapter) + ".\n\n";
            wordsLeft = 40 + int(random() % 160);
            column = 0;
        }
        word.assign(1 + random() % 7 + random() % 5, ' ');
        for (char& c : word)
            c = letters[random() % (sizeof letters - 1)];
        if (random() % 9 == 0)
            word += ".,;:!?"[random() % 6];
        if (column != 0 && wrapped && column + 1 + word.size() > 70) {
            text += '\n';
            column = 0;
        } else if (column != 0) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    text += '\n';
    return text;
}

const std::string& CachedBook(std::size_t size, bool wrapped)
{
    static std::map<std::pair<std::size_t, bool>, std::string> cache;
    auto& text = cache[{size, wrapped}];
    if (text.empty())
        text = Book(size, wrapped);
    return text;
}

void BM_ShapeWrappedBook(benchmark::State& state)
{
    const std::string& text = CachedBook(static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state) {
        gdx::ShapedText shaped = gdx::ShapePlainText(text, {});
        benchmark::DoNotOptimize(shaped.text.data());
        if (!shaped.changed)
            state.SkipWithError("the wrapped book was not joined");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ShapeWrappedBook)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

// A text of one paragraph a line: all the time goes into judging its first mebibyte.
void BM_JudgeUnwrappedText(benchmark::State& state)
{
    const std::string& text = CachedBook(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        const gdx::ShapeDecision decision =
            gdx::DecideShape(gdx::JudgedStart(text), {gdx::ReflowMode::Auto, gdx::ChapterMode::None});
        benchmark::DoNotOptimize(decision);
        if (decision.join)
            state.SkipWithError("a text of long lines was taken for a wrapped one");
    }
}
BENCHMARK(BM_JudgeUnwrappedText)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
