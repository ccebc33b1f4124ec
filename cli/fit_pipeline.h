// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/reflow.h"
#include "core/split_commands.h"
#include "formats/calculator/calc_file.h"
#include "formats/charset/charset.h"
#include "formats/pictures/picture_convert.h"
#include "formats/documents/text_file.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace gdx::cli {

enum class OutputFormat { Utf8, Ti, Rtf, Calc89, Calc9x, Group89, Group9x, Pic89, Pic9x };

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
    PlainTextShape shape{ReflowMode::Never, ChapterMode::None};
    // Long texts are fitted piece by piece, each piece ending behind a line feed, so that
    // memory stays near the size of the input and two pieces can be fitted at once.
    std::size_t pieceSize = std::size_t{1} << 20;
    bool parallel = true;
    // A long plain ASCII input is read and fitted a part of about this size at a time (see
    // FitRun), so that its memory is used again and again rather than fresh for all of it.
    std::size_t partSize = std::size_t{1} << 20;
};

// A picture that went into the output, for --stats.
struct PictureStat {
    QString name;
    QString source;
    std::size_t size = 0;  // bytes on the calculator
};

struct FitReport {
    std::int64_t fileSize = 0;       // as the processed-text window shows it
    std::int64_t modifications = 0;
    fmt::Unmapped unmapped;          // characters that became "?"
    std::size_t nulLine = 0;         // the first line holding a NUL, which ends the text on the calculator
    QString error;                   // empty on success
    QString inputError;              // the input cannot be read as its format: "line 3 is not valid UTF-8"
    QStringList textVars;            // group files: the text's variables
    std::vector<PictureStat> pictures;
    QStringList notes;               // where a chapter too large for one variable was cut
    std::size_t joinedParagraphs = 0;  // of a plain text whose lines were joined
    std::size_t chaptersMade = 0;      // of a plain text whose headings became chapters
    // Command lines wider than the screen, which the reader shows cut: the first few with
    // their line numbers, and how many there are in all.
    std::vector<SplitCommand> splitCommands;
    std::size_t splitCommandCount = 0;
};

// Receives the output bytes in order; false stops the run (the sink keeps its own reason).
using ByteSink = std::function<bool(std::string_view)>;

// What the caller already knows of the input, found out while reading it.
struct InputFacts {
    bool printableAscii = false;  // every byte is printable ASCII, CR or LF
};

// One run of the fitter over a text that may come in parts: a long plain text is fitted a
// part at a time while the rest is still being read. The fitter starts every line afresh,
// so a text cut behind its line ends fits part by part exactly as it fits whole. A line feed
// is a character's edge in UTF-8, so a part of valid UTF-8 decodes alone as it decodes within
// the whole text, provided the whole text is UTF-8: ASCII decodes alike either way, anything
// else only when the text turns out to be UTF-8 to its end (see NeedsWholeText).
class FitRun {
public:
    FitRun(const FitOptions& options, const ByteSink& sink);
    ~FitRun();
    FitRun(const FitRun&) = delete;
    FitRun& operator=(const FitRun&) = delete;

    // Whether a text that begins with `start` and goes on beyond it may come in parts: plain
    // text whose start no other kind of file shares, for an output that takes any length.
    static bool TakesParts(std::string_view start, const FitOptions& options);
    // A part's layout while it waits for its turn to be written out.
    struct PartWork {
        PartWork();
        ~PartWork();
        struct Data;
        std::unique_ptr<Data> data;
    };
    // How a part of the text is fitted alone: not at all (the text goes on whole from there
    // in Finish), as plain ASCII (known to be printable ASCII, CR or LF, or not), or decoded
    // from UTF-8 as it decodes within the whole text.
    enum class PartKind { None, Ascii, Printable, Utf8 };
    // The kind of `part`, a part of the text; `printable`: every byte of it is known to be
    // printable ASCII, CR or LF. A part beyond ASCII is taken only after TakeUtf8Parts.
    PartKind TakesPart(std::string_view part, bool printable) const;
    // Lets parts beyond ASCII be fitted alone: the caller can read the text again from its
    // start and take back what went out, should a later byte show that it is not UTF-8 (and
    // so is read whole as calculator codes); see NeedsWholeText.
    void TakeUtf8Parts();
    // Fits `part` into `work`: a part of the kind given, which ends behind a line feed, with
    // at least two bytes of the text behind it. Two threads may fit two parts at once, each
    // into a work of its own. `first`: the part starts the text.
    void FitPart(std::string_view part, PartKind kind, bool first, PartWork& work) const;
    // Writes out the part that was fitted into `work`; the parts come in text order, one at
    // a time. False when the output failed.
    bool WritePart(std::string_view part, const PartWork& work);
    // Whether the parts written out may not stand, with `rest` behind them: a part beyond
    // ASCII went out, and the rest is not UTF-8 (or only the whole text can tell how it
    // decodes). The text then has to be fitted whole by a fresh run.
    bool NeedsWholeText(std::string_view rest) const;
    // Fits the rest of the text, the whole text when no part came before, and tells how the
    // run went.
    FitReport Finish(std::string_view rest, InputFacts facts = {});

private:
    class State;
    std::unique_ptr<State> state_;
};

// Whether a plain text may be shaped before it is laid out (see FitOptions::shape); raw
// calculator codes never are.
bool ShapesText(const FitOptions& options);

// Whether bytes that start with `start` are read as plain text (UTF-8 or calculator codes)
// when the input format is told by the content: no RTF, UTF-16, calculator file, word
// processor's document or other file with a signature of its own.
bool PlainText(std::string_view start);

// How much of its start shows whether an input is no text at all (see RefusedAsNotText).
inline constexpr std::size_t kNotTextWindow = 4096;

// The refusal of an input that starts with `start` as no text at all, in the editor's words:
// a program, an archive or a database, whose runs of NUL bytes show early on; empty when it
// may be text (raw codes, --from ti, are taken as they are). `start` holds at least
// kNotTextWindow bytes, or `ended`: it is the whole input. The fitter itself takes any bytes.
QString NotTextRefusal(std::string_view start, bool ended, const FitOptions& options);

// Whether the input is more than a text: a word processor's document, a calculator file, a
// picture, anything but plain text or RTF. Writing the output over such an input would lose
// what the output does not carry.
bool InputIsDocument(std::string_view start, const FitOptions& options);

// Decodes `input`, fits it for the calculator screen exactly as one run of the editor's
// PROCESS would, and hands the result to `sink` in the chosen output format.
FitReport RunFit(std::string_view input, const FitOptions& options, const ByteSink& sink,
                 InputFacts facts = {});

}  // namespace gdx::cli
