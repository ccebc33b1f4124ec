// SPDX-License-Identifier: GPL-3.0-or-later
// The whole glimmerdex-fit pipeline on any input with any options. The first two bytes
// choose the options; the rest is the input. Fitting piece by piece must give exactly what
// fitting the whole text gives.
#include "cli/extras/library_extras.h"
#include "cli/pipeline/fit_pipeline.h"
#include "core/fitting/line_fitter.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using gdx::cli::FitOptions;
using gdx::cli::OutputFormat;
using gdx::fmt::InputFormat;

FitOptions ChooseOptions(std::uint8_t first, std::uint8_t second)
{
    // clang-format off
    static constexpr InputFormat froms[] = {
        InputFormat::Auto, InputFormat::Rtf, InputFormat::Utf8, InputFormat::Ti};
    static constexpr OutputFormat tos[] = {OutputFormat::Ti, OutputFormat::Utf8, OutputFormat::Rtf,
        OutputFormat::Ti, OutputFormat::Utf8, OutputFormat::Rtf, OutputFormat::Ti, OutputFormat::Calc89};
    static constexpr std::int32_t widths[] = {160, 240, 7, 1};
    FitOptions options;
    options.from = froms[first & 3];
    options.to = tos[(first >> 2) & 7];
    options.wordWrap = (first & 0x20) == 0;
    options.targetWidth = widths[first >> 6];
    options.pieceSize = 1 + second;
    options.parallel = false;  // the fuzzer wants one thread and repeatable runs
    options.extras = &gdx::cli::LibraryExtras();
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const FitOptions options = ChooseOptions(data[0], data[1]);
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string output;
    const gdx::cli::FitReport report = gdx::cli::RunFit(input, options, [&](std::string_view bytes) {
        output += bytes;
        return true;
    });
    // clang-format on
    if (options.from != InputFormat::Ti || options.to != OutputFormat::Ti)
        return 0;

    gdx::PlainFitHost host(options.targetWidth, options.wordWrap);
    const gdx::FitResult whole = gdx::FitLines(input, host);
    FUZZ_CHECK(!report.error.Failed());
    FUZZ_CHECK(output == whole.text);
    FUZZ_CHECK(report.modifications == whole.Modifications);
    FUZZ_CHECK(report.fileSize == whole.FileSize);
    return 0;
}
