// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/files/failure.h"
// What a run of the fitter is asked to do and what it reports: shared by the pipeline, the
// group and picture output and the command line, none of which needs the others for them.
#include "core/reflow/reflow.h"
#include "core/fitting/split_commands.h"
#include "formats/calculator/calc_file.h"
#include "formats/charset/charset.h"
#include "formats/documents/common/loaded_text.h"
#include "formats/pictures/picture_settings.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace gdx::cli {

struct FitExtras;

enum class OutputFormat {
    Utf8,
    Ti,
    Rtf,
    Calc89,
    Calc9x,
    Group89,
    Group9x,
    Pic89,
    Pic9x
};

// The calculator a calculator file is for; false for the other formats.
bool CalcModelOf(OutputFormat to, fmt::CalcModel& model);
bool IsGroup(OutputFormat to);
bool IsPicture(OutputFormat to);

struct FitOptions {
    std::int32_t targetWidth = 160;
    bool wordWrap = true;
    fmt::InputFormat from = fmt::InputFormat::Auto;
    QString inputVar;  // the text variable read from a calculator file; empty: the first
    // The input's name says it is Markdown (.md, .markdown): with `from` Auto, it is read as
    // Markdown unless its content tells another kind.
    bool markdownByName = false;
    // The input file's folder, where an HTML page or Markdown book has its image files; empty
    // for standard input.
    QString bookFolder;
    fmt::ChapterMode chapters = fmt::ChapterMode::Auto;
    OutputFormat to = OutputFormat::Utf8;
    QString varName = QStringLiteral("text");  // calculator files only
    QString folder = QStringLiteral("main");   // calculator files only
    // Pictures (group and picture files only): where the text's pictures are looked for, the
    // largest picture (empty: the calculator's screen) and how grey becomes black or white.
    QString pictureFolder = QStringLiteral(".");
    QSize pictureBox;
    fmt::Dither dither = fmt::Dither::Auto;
    // A plain text's paragraphs joined and chapters made before it is laid out (the tool
    // asks for both by default; left alone unless asked).
    PlainTextShape shape {ReflowMode::Never, ChapterMode::None};
    // Long texts are fitted piece by piece, each piece ending behind a line feed, so that
    // memory stays near the size of the input and two pieces can be fitted at once.
    std::size_t pieceSize = std::size_t {256} << 10;
    bool parallel = true;
    // A long plain input is read and fitted a part of about this size at a time (see
    // FitRun), so that its memory is used again and again rather than fresh for all of it;
    // small enough that a part is still near the processor when it is decoded, fitted and
    // written out.
    std::size_t partSize = std::size_t {1} << 18;
    // Where documents that need libraries of their own, and pictures, are read: glimmerdex-fit
    // gives its module's readers (cli/module_extras.h); none, and such inputs are refused.
    const FitExtras* extras = nullptr;
};

// The run's document and picture readers: `options.extras`, or ones that refuse.
const FitExtras& ExtrasOf(const FitOptions& options);

// A picture that went into the output, for --stats.
struct PictureStat {
    QString name;
    QString source;
    std::size_t size = 0;  // bytes on the calculator
};

struct FitReport {
    std::int64_t fileSize = 0;  // as the processed-text window shows it
    std::int64_t modifications = 0;
    fmt::Unmapped unmapped;   // characters that became "?"
    std::size_t nulLine = 0;  // the first line holding a NUL, which ends the text on the calculator
    fmt::Failure error;       // the output cannot be made or written
    fmt::Failure inputError;  // the input cannot be read as its format: "line 3 is not valid UTF-8"
    QStringList textVars;     // group files: the text's variables
    std::vector<PictureStat> pictures;
    QStringList notes;  // where a chapter too large for one variable was cut, a book's images left out
    std::size_t joinedParagraphs = 0;  // of a plain text whose lines were joined
    std::size_t chaptersMade = 0;      // of a plain text whose headings became chapters
    // Command lines wider than the screen, which the reader shows cut: the first few with
    // their line numbers, and how many there are in all.
    std::vector<SplitCommand> splitCommands;
    std::size_t splitCommandCount = 0;
};

// Receives the output bytes in order; false stops the run (the sink keeps its own reason).
using ByteSink = std::function<bool(std::string_view)>;

// What the report says when the sink refused the output (the sink keeps its own reason).
fmt::Failure OutputNotWritten();

}  // namespace gdx::cli
