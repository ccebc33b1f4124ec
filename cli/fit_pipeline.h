// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calc_file.h"
#include "formats/charset.h"
#include "formats/text_file.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace gdx::cli {

enum class OutputFormat { Utf8, Ti, Rtf, Calc89, Calc9x };

struct FitOptions {
    std::int32_t targetWidth = 160;
    bool wordWrap = true;
    fmt::InputFormat from = fmt::InputFormat::Auto;
    OutputFormat to = OutputFormat::Utf8;
    QString varName = QStringLiteral("text");  // calculator files only
    QString folder = QStringLiteral("main");   // calculator files only
    // Long texts are fitted piece by piece, each piece ending behind a line feed, so that
    // memory stays near the size of the input and two pieces can be fitted at once.
    std::size_t pieceSize = std::size_t{1} << 20;
    bool parallel = true;
};

struct FitReport {
    std::int64_t fileSize = 0;       // as the processed-text window shows it
    std::int64_t modifications = 0;
    fmt::Unmapped unmapped;          // characters that became "?"
    std::size_t nulLine = 0;         // the first line holding a NUL, which ends the text on the calculator
    QString error;                   // empty on success
    QString inputError;              // the input cannot be read as its format: "line 3 is not valid UTF-8"
};

// Receives the output bytes in order; false stops the run (the sink keeps its own reason).
using ByteSink = std::function<bool(std::string_view)>;

// Decodes `input`, fits it for the calculator screen exactly as one run of the editor's
// PROCESS would, and hands the result to `sink` in the chosen output format.
FitReport RunFit(std::string_view input, const FitOptions& options, const ByteSink& sink);

}  // namespace gdx::cli
