// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/pipeline/fit_options.h"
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
    enum class PartKind {
        None,
        Ascii,
        Printable,
        Utf8
    };
    // The kind of `part`, a part of the text; `printable`: every byte of it is known to be
    // printable ASCII, CR or LF; `first`: the part starts the text. A part beyond ASCII is
    // taken only after TakeUtf8Parts, and is decoded into `work` on the way, as telling
    // whether it decodes alone takes the same one pass over it.
    PartKind TakesPart(std::string_view part, bool printable, bool first, PartWork& work) const;
    // Lets parts beyond ASCII be fitted alone: the caller can read the text again from its
    // start and take back what went out, should a later byte show that it is not UTF-8 (and
    // so is read whole as calculator codes); see NeedsWholeText.
    void TakeUtf8Parts();
    // Fits `part` into the `work` TakesPart gave it: a part of the kind given, which ends
    // behind a line feed, with at least two bytes of the text behind it. Two threads may fit
    // two parts at once, each into a work of its own.
    void FitPart(std::string_view part, PartKind kind, PartWork& work) const;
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
fmt::Failure NotTextRefusal(std::string_view start, bool ended, const FitOptions& options);

// Whether the input is more than a text: a word processor's document, a calculator file, a
// picture, anything but plain text or RTF. Writing the output over such an input would lose
// what the output does not carry.
bool InputIsDocument(std::string_view start, const FitOptions& options);

// Decodes `input`, fits it for the calculator screen exactly as one run of the editor's
// PROCESS would, and hands the result to `sink` in the chosen output format.
FitReport RunFit(
    std::string_view input, const FitOptions& options, const ByteSink& sink, InputFacts facts = {});

}  // namespace gdx::cli
