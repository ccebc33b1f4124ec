// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a long book (300 chapters, an RTF of about 11 MB) as RTF, OpenDocument Text,
// Office Open XML, one HTML page, Markdown and an EPUB: bytes per second are those of the
// text read (the same book in all of them, about 6.4 MB), so that the formats compare;
// "file MB" is the document's own size.
#include <benchmark/benchmark.h>

#include "bench/generated_books.h"
#include "formats/documents/document_readers.h"

#include <string>

namespace {

using gdx::bench::Chapter;

// Markdown is told by the file's name, everything else by its content.
template <std::string (*Make)(const std::vector<Chapter>&),
    gdx::fmt::InputFormat from = gdx::fmt::InputFormat::Auto>
void BM_ReadDocument(benchmark::State& state)
{
    static const std::string bytes = Make(gdx::bench::LongBook());
    std::size_t text = 0;
    for (auto _ : state) {
        const gdx::fmt::LoadedText read = gdx::fmt::LoadText(bytes, from);
        if (read.error.Failed()) {
            state.SkipWithError(read.error.Message().toStdString().c_str());
            return;
        }
        text = read.codes.size();
        benchmark::DoNotOptimize(read.codes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text));
    state.counters["file MB"] = double(bytes.size()) / 1e6;
    state.counters["text MB"] = double(text) / 1e6;
}

BENCHMARK_TEMPLATE(BM_ReadDocument, gdx::bench::BookRtf)->Name("BM_ReadRtf")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadDocument, gdx::bench::BookOdt)->Name("BM_ReadOdt")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadDocument, gdx::bench::BookDocx)->Name("BM_ReadDocx")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadDocument, gdx::bench::BookHtml)->Name("BM_ReadHtml")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadDocument, gdx::bench::BookMarkdown, gdx::fmt::InputFormat::Markdown)
    ->Name("BM_ReadMarkdown")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadDocument, gdx::bench::BookEpub)->Name("BM_ReadEpub")->Unit(benchmark::kMillisecond);

}  // namespace
