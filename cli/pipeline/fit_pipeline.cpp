// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/fit_pipeline.h"

#include <QCoreApplication>

#include "cli/pipeline/book_output.h"
#include "cli/input/byte_shortcuts.h"
#include "cli/pipeline/fit_extras.h"
#include "cli/pipeline/second_thread.h"
#include "core/fitting/char_width.h"
#include "core/fitting/line_fitter.h"
#include "core/fitting/plain_fitter.h"
#include "core/fitting/split_commands.h"
#include "formats/book/book_split.h"
#include "formats/calculator/calc_text_read.h"
#include "formats/files/file_signature.h"
#include "formats/charset/plain_text.h"
#include "formats/documents/office/rtf_writer.h"
#include "formats/documents/text_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace gdx::cli {

namespace {

// Enough broken command lines to name for a look at the book; the rest are counted.
constexpr std::size_t kNamedSplitCommands = 20;

bool StartsWithRtf(std::string_view bytes)
{
    return bytes.starts_with("{\\rtf");
}

bool StartsWithUtf16Mark(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// Whether the input is a structured book read into its words: HTML, Markdown.
bool IsStructured(std::string_view start, const FitOptions& options)
{
    return options.from == fmt::InputFormat::Html || options.from == fmt::InputFormat::Markdown ||
        (options.from == fmt::InputFormat::Auto && (options.markdownByName || fmt::IsHtml(start)));
}

// What the input seems to be when it is no text at all, or empty.
QString NotTextKind(std::string_view bytes, const FitOptions& options)
{
    if (options.from != fmt::InputFormat::Auto || fmt::IsRtf(bytes) || StartsWithUtf16Mark(bytes) ||
        fmt::IsCalcFile(bytes) || !fmt::BinaryKind(bytes).isEmpty())
        return {};
    return fmt::NulBinaryKind(bytes);
}

bool IsPlainAscii(std::string_view bytes, const FitOptions& options, InputFacts facts, SecondThread& second)
{
    const bool utf8 = options.from == fmt::InputFormat::Utf8 ||
        (options.from == fmt::InputFormat::Auto && !StartsWithRtf(bytes) && !IsStructured(bytes, options));
    if (!utf8)
        return false;
    const PlainAscii plain;
    if (facts.printableAscii && plain.AcceptsEveryPrintable())
        return true;
    if (!options.parallel || bytes.size() < (std::size_t {1} << 20))
        return plain.Holds(bytes);
    // Reading a long input once is slow enough to be worth both halves at once.
    const std::size_t half = bytes.size() / 2;
    bool secondHalf = false;
    const auto checkSecondHalf = [&] { secondHalf = plain.Holds(bytes.substr(half)); };
    const bool posted = second.Post(checkSecondHalf);
    const bool firstHalf = plain.Holds(bytes.substr(0, half));
    if (posted)
        second.Wait();
    else
        checkSecondHalf();
    return firstHalf && secondHalf;
}

// The first line feed at or after a position, remembered: a long line is cut into many
// stretches, and looking for its end afresh for each would read the rest of the text each time.
class LineFeeds {
public:
    explicit LineFeeds(std::string_view text) : text_(text) {}
    std::size_t From(std::size_t from)
    {
        // Between searchedFrom_ and found_ there is none, so the answer stands for any
        // position in between.
        if (from < searchedFrom_ || from > found_) {
            found_ = text_.find('\n', from);
            searchedFrom_ = from;
        }
        return found_;
    }

private:
    std::string_view text_;
    std::size_t searchedFrom_ = std::string_view::npos;
    std::size_t found_ = 0;
};

// Where the piece starting at `start` ends: just behind the first line feed found once the
// piece is `size` long. The fitter starts every line afresh, so a text cut behind line feeds
// fits piece by piece exactly as it fits whole, apart from the closing break (see FitPiece);
// the last piece holds at least two characters, as a single one would get no closing break.
std::size_t PieceEnd(std::string_view text, std::size_t start, std::size_t size, LineFeeds& lineFeeds)
{
    if (text.size() - start <= size)
        return text.size();
    const std::size_t found = lineFeeds.From(start + size - 1);
    if (found == std::string_view::npos || text.size() - (found + 1) < 2)
        return text.size();
    return found + 1;
}

struct Fitted {
    // The fitted text: the first `length` bytes of `room`, whose size is kept from piece to
    // piece (see FitPlainText).
    std::string room;
    std::size_t length = 0;
    std::string_view Text() const { return {room.data(), length}; }
    std::int64_t modifications = 0;
    // Of the text that was fitted: its line ends (each CR LF, lone CR and lone LF once) and
    // its codes, so that a part's successor knows where it starts.
    std::size_t lineEnds = 0;
    std::size_t codes = 0;
    std::vector<std::size_t> splitCommands;  // where the command lines it breaks start in the text
};

// One piece's work. Each thread works in a slot of its own while the other works: the
// slots start on cache lines of their own, so that the two never fight over one. The
// buffers are kept from piece to piece, so that their memory is fresh only once.
struct alignas(64) Slot {
    std::string codes;  // a piece's codes, for a screen narrower than a character
    Fitted result;
};

// Fits `piece`, the whole text or a part of it that ends behind a line feed or holds none.
// `ascii`: the piece is plain ASCII whose lone CRs and LFs are still to become CR LF.
void FitPiece(std::string_view piece, bool ascii, bool last, const FitOptions& options, Slot& slot)
{
    Fitted& fitted = slot.result;
    fitted.length = 0;
    if (options.targetWidth >= WidestCharacter) {
        const PlainFit fit {options.targetWidth, options.wordWrap, ascii, last};
        const PlainFitCount count = FitPlainText(piece, fit, fitted.room, fitted.length);
        fitted.modifications = count.breaks;
        fitted.lineEnds = count.lineEnds;
        fitted.codes = fitted.length - 2 * static_cast<std::size_t>(count.breaks);
        return;
    }
    // A screen narrower than a character: the pass that takes a character at a time.
    std::string_view codes = piece;
    if (ascii) {
        AsciiToCodes(piece, slot.codes);
        codes = slot.codes;
    }
    slot.result.lineEnds = CountLineEnds(piece);
    slot.result.codes = codes.size();
    PlainFitHost host(options.targetWidth, options.wordWrap);
    FitResult result = FitLines(codes, host);
    fitted.room = std::move(result.text);
    fitted.length = fitted.room.size();
    fitted.modifications = result.Modifications;
    // The fitter closes the text it is given with a break unless the character in front of
    // its last one is a CR. Inside the whole text, behind a piece's line feed, there is none.
    const std::size_t n = codes.size();
    if (!last && n >= 2 && codes[n - 2] != '\r' && fitted.Text().ends_with("\r\n")) {
        fitted.length -= 2;
        --fitted.modifications;
    }
}

// Fits text[from, to) as FitPiece does, and notes where the command lines starting in it
// that the layout breaks start in `text`; the piece is still in the cache for the search.
void FitPieceFindingCommands(std::string_view text, std::size_t from, std::size_t to, bool ascii, bool last,
    const FitOptions& options, const SplitCommandFinder& commands, Slot& slot)
{
    FitPiece(text.substr(from, to - from), ascii, last, options, slot);
    slot.result.splitCommands.clear();
    commands.Find(from, to, slot.result.splitCommands);
}

class Output {
public:
    Output(const FitOptions& options, const ByteSink& sink) : options_(options), sink_(sink) {}

    // The text is plain ASCII (see PlainAscii): when its codes and the line ends the fitter
    // adds are their own UTF-8, the output needs no look at each byte.
    void AsciiText()
    {
        const ByteTable& same = AsciiSameAsCode();
        const ByteTable& plain = CodeUtf8().plain;
        allPlain_ = plain['\r'] && plain['\n'];
        for (int c = 0; c < 256; ++c)
            allPlain_ = allPlain_ && (!same[c] || plain[c]);
    }

    // A text of codes that may be anything: each goes out in its UTF-8.
    void CodesText() { allPlain_ = false; }

    // The text, or the part of it whose first line is `firstLine`, that is fitted next, in
    // which the pieces look for the command lines they break.
    const SplitCommandFinder& FitsText(std::string_view text, bool ascii, std::size_t firstLine)
    {
        finder_.emplace(text, ascii, options_.targetWidth, options_.wordWrap);
        if (!splitCommands_)
            splitCommands_.emplace(kNamedSplitCommands);
        splitCommands_->StartPart(*finder_, firstLine);
        return *finder_;
    }

    bool Failed() const { return report_.error.Failed(); }
    // Of the text written out so far: its line ends and its codes.
    std::size_t LineEnds() const { return lineEnds_; }
    std::size_t Codes() const { return codes_; }

    bool Add(const Fitted& fitted)
    {
        report_.modifications += fitted.modifications;
        lineEnds_ += fitted.lineEnds;
        codes_ += fitted.codes;
        for (const std::size_t start : fitted.splitCommands)
            splitCommands_->Add(start);
        fittedLength_ += static_cast<std::int64_t>(fitted.length);
        switch (options_.to) {
        case OutputFormat::Ti:
            return Send(fitted.Text());
        case OutputFormat::Utf8:
            return SendUtf8(fitted.Text());
        case OutputFormat::Rtf:
            whole_ += fitted.Text();  // the format needs the whole text at once
            return true;
        default:
            return AddToVariable(fitted.Text());
        }
    }

    FitReport Finish()
    {
        report_.fileSize = fittedLength_ + 5;  // what the calculator file adds around the text
        if (splitCommands_) {
            report_.splitCommands = splitCommands_->Named();
            report_.splitCommandCount = splitCommands_->Count();
        }
        if (report_.error.Failed())
            return report_;
        if (options_.to == OutputFormat::Rtf) {
            Send(fmt::WriteRtf(whole_));
        } else if (IsGroup(options_.to)) {
            const QByteArray file = GroupBytes(whole_, options_, report_, images_);
            if (!report_.error.Failed())
                Send(std::string_view(file.constData(), static_cast<std::size_t>(file.size())));
        } else if (options_.to == OutputFormat::Calc89 || options_.to == OutputFormat::Calc9x) {
            fmt::CalcModel model = fmt::CalcModel::TI89;
            CalcModelOf(options_.to, model);
            if (const std::size_t size = fmt::TextVarSize(whole_); size > fmt::kMaxTextVarSize) {
                report_.error = TooLargeForOneVariable(size, false, options_.to);
                return report_;
            }
            const fmt::CalcFileBytes file =
                fmt::BuildCalcFile(whole_, model, options_.varName, options_.folder);
            if (file.error.Failed())
                report_.error = file.error;
            else
                Send(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
        }
        return report_;
    }

    FitReport& Report() { return report_; }
    // A book's own images, which its pictures come from when the picture folder has none.
    void TakeImages(std::vector<fmt::NamedImage> images) { images_ = std::move(images); }

    // A text variable holds the fitted text, which is never shorter than its codes, and 5
    // bytes around it: once that passes the limit there is no use fitting (the rest).
    bool MayHold(std::size_t codes)
    {
        const bool variable = options_.to == OutputFormat::Calc89 || options_.to == OutputFormat::Calc9x;
        if (!variable || codes + 5 <= fmt::kMaxTextVarSize)
            return true;
        report_.error = TooLargeForOneVariable(codes + 5, true, options_.to);
        return false;
    }

private:
    bool AddToVariable(std::string_view text)
    {
        if (!MayHold(static_cast<std::size_t>(fittedLength_)))
            return false;
        whole_ += text;
        return true;
    }

    bool SendUtf8(std::string_view codes)
    {
        const std::size_t run = allPlain_ ? codes.size() : PlainUtf8Run(codes, 0);
        if (run == codes.size())
            return Send(codes);
        std::size_t length = 0;
        AppendUtf8(codes, buffer_, length);
        return Send(std::string_view(buffer_).substr(0, length));
    }

    bool Send(std::string_view bytes)
    {
        if (bytes.empty() || sink_(bytes))
            return true;
        report_.error = OutputNotWritten();
        return false;
    }

    const FitOptions& options_;
    const ByteSink& sink_;
    FitReport report_;
    std::int64_t fittedLength_ = 0;
    std::size_t lineEnds_ = 0;
    std::size_t codes_ = 0;
    bool allPlain_ = false;
    std::string buffer_;
    std::string whole_;
    std::vector<fmt::NamedImage> images_;
    std::optional<SplitCommandFinder> finder_;
    std::optional<SplitCommandList> splitCommands_;
};

// A stretch of a line that runs on beyond it is fitted alone, and the part that the rest of
// the line cannot change is kept: the fitter starts a line afresh behind every break it
// inserts, so the kept part ends behind the last of them and fitting goes on from there. A
// stretch of characters of no width (NULs, say) and no spaces leaves the line as it found it
// and is kept whole. The stretch holds no line end, so every LF in the result is a break.
// Returns how many characters of the stretch were kept; 0 when it has to grow first.
std::size_t FitStretch(std::string_view stretch, const FitOptions& options, Slot& kept)
{
    FitPiece(stretch, false, false, options, kept);
    Fitted& fitted = kept.result;
    const std::size_t lf = fitted.Text().rfind('\n');
    if (lf == std::string::npos) {
        for (char c : stretch)
            if (c == ' ' || CharWidth(static_cast<std::uint8_t>(c)) != 0)
                return 0;
        fitted.room.assign(stretch);
        fitted.length = stretch.size();
        fitted.modifications = 0;
        fitted.codes = stretch.size();
        return stretch.size();
    }
    fitted.length = lf + 1;
    const auto breaks = std::ranges::count(fitted.Text(), '\n');
    fitted.modifications = breaks;
    fitted.codes = fitted.length - 2 * static_cast<std::size_t>(breaks);
    return fitted.codes;
}

// The beginning of `line`, a line far longer than a piece, fitted as it would be within the
// whole text. Returns how many characters were used; 0 when the line has to be fitted whole.
std::size_t FitLongLine(std::string_view line, std::size_t size, const FitOptions& options, Slot& kept)
{
    // What is left of the line afterwards stays at least two characters long (see PieceEnd).
    for (std::size_t length = size; length + 2 <= line.size(); length *= 2) {
        const std::string_view stretch = line.substr(0, length);
        if (stretch.find_first_of("\r\n") != std::string_view::npos)
            return 0;
        if (const std::size_t used = FitStretch(stretch, options, kept))
            return used;
    }
    return 0;
}

// The text, or a part of it that ends behind a line end.
struct TextPart {
    std::string_view text;
    bool ascii = false;         // plain ASCII whose lone CRs and LFs are still to become CR LF
    bool ends = true;           // the text ends with it
    std::size_t firstLine = 1;  // the number of its first line in the whole text
};

// Fits the pieces in order, two at a time when allowed: the pieces do not depend on each
// other, and fitting is most of the work. While the second thread fits a piece, this one
// fits and writes out the one before it. A line much longer than a piece is fitted a
// stretch at a time (see FitStretch), so that no piece grows far beyond its size.
void FitPieces(
    const TextPart& part, const FitOptions& options, Output& output, SecondThread& second, Slot (&buffers)[2])
{
    const std::string_view text = part.text;
    const bool ascii = part.ascii;
    const std::size_t pieceSize = options.pieceSize == 0 ? 1 : options.pieceSize;
    LineFeeds lineFeeds(text);
    const SplitCommandFinder& commands = output.FitsText(text, ascii, part.firstLine);
    const auto fit = [&](std::size_t from, std::size_t to, bool last, Slot& slot) {
        FitPieceFindingCommands(text, from, to, ascii, last, options, commands, slot);
    };
    // Leaving early, by a failure here, must not leave the second thread at work on them.
    struct DrainOnExit {
        SecondThread& second;
        ~DrainOnExit() { second.Drain(); }
    } drain {second};
    // The next piece from `start`, cut short in front of a long line so that the line
    // starts a piece of its own; `used`: how much of a long line at `start` went into
    // buffers[0], if any.
    const auto next = [&](std::size_t start, std::size_t& used) {
        used = 0;
        std::size_t end = PieceEnd(text, start, pieceSize, lineFeeds);
        if (end - start <= 2 * pieceSize)
            return end;
        const std::size_t lf = text.substr(start, pieceSize - 1).rfind('\n');
        if (lf != std::string_view::npos)
            return start + lf + 1;
        used = FitLongLine(text.substr(start, end - start), pieceSize, options, buffers[0]);
        buffers[0].result.splitCommands.clear();
        commands.Find(start, start + used, buffers[0].result.splitCommands);
        return end;
    };
    for (std::size_t start = 0; start < text.size();) {
        std::size_t used = 0;
        const std::size_t end = next(start, used);
        if (used != 0) {
            if (!output.Add(buffers[0].result))
                return;
            start += used;
            continue;
        }
        if (end == text.size()) {
            fit(start, end, part.ends, buffers[0]);
            output.Add(buffers[0].result);
            return;
        }
        // The piece behind it is fitted at once on the second thread, when it is an ordinary one.
        const std::size_t secondEnd = options.parallel ? PieceEnd(text, end, pieceSize, lineFeeds) : end;
        bool posted = false;
        if (options.parallel && secondEnd - end <= 2 * pieceSize) {
            const bool last = secondEnd == text.size() && part.ends;
            posted = second.Post([&, end, secondEnd, last] { fit(end, secondEnd, last, buffers[1]); });
        }
        fit(start, end, false, buffers[0]);
        const bool written = output.Add(buffers[0].result);
        if (!posted) {
            if (!written)
                return;
            start = end;
            continue;
        }
        second.Wait();  // the second thread uses buffers[1]: let it finish first
        if (!written || !output.Add(buffers[1].result))
            return;
        start = secondEnd;
    }
}

}  // namespace

struct FitRun::PartWork::Data {
    Slot slot;
    std::size_t nulLine = 0;  // the part's first line with a NUL, or 0
    bool utf8 = false;        // the part went beyond ASCII: its decoded codes were fitted
    fmt::DecodedPart decoded;
};

class FitRun::State {
public:
    State(const FitOptions& options, const ByteSink& sink) : options_(options), output_(options, sink) {}

    void TakeUtf8Parts() { utf8Parts_ = true; }

    // Any thread, each with a work of its own.
    PartKind TakesPart(std::string_view part, bool printable, bool first, PartWork::Data& work) const
    {
        if (printable)
            return PartKind::Printable;
        if (plain_.Holds(part))
            return PartKind::Ascii;
        // Only the text's first part may start with a byte order mark, which is skipped.
        return utf8Parts_ && fmt::DecodeUtf8Part(part, first, work.decoded) ? PartKind::Utf8 : PartKind::None;
    }

    void FitPart(std::string_view part, PartKind kind, PartWork::Data& work) const
    {
        work.utf8 = kind == PartKind::Utf8;
        const std::string_view text = work.utf8 ? work.decoded.Codes() : part;
        const SplitCommandFinder commands(text, !work.utf8, options_.targetWidth, options_.wordWrap);
        FitPieceFindingCommands(text, 0, text.size(), !work.utf8, false, options_, commands, work.slot);
        work.nulLine = kind == PartKind::Printable ? 0 : fmt::FirstNulLine(text);
    }

    // One part at a time, in order.
    bool WritePart(std::string_view part, const PartWork::Data& work)
    {
        if (work.utf8) {
            if (parts_ == 0)
                output_.AsciiText();
            output_.CodesText();
            wroteUtf8_ = true;
            fmt::UnmappedTally(output_.Report().unmapped).Add(work.decoded.unmapped, output_.Codes());
            NoteNul(work.nulLine);
        } else {
            StartAscii(work.nulLine);
        }
        ++parts_;
        output_.FitsText(work.utf8 ? work.decoded.Codes() : part, !work.utf8, output_.LineEnds() + 1);
        return output_.Add(work.slot.result);
    }

    bool NeedsWholeText(std::string_view rest) const { return wroteUtf8_ && !fmt::DecodesAlone(rest); }

    FitReport Finish(std::string_view rest, InputFacts facts)
    {
        if (parts_ == 0)
            return FinishWhole(rest, facts);
        if (!output_.Failed())
            FinishRest(rest, facts);
        return output_.Finish();
    }

private:
    // Plain ASCII, whose first line with a NUL is `nulLine` (0: none): its codes and the line
    // ends the fitter adds may be their own UTF-8.
    void StartAscii(std::size_t nulLine)
    {
        if (parts_ == 0)
            output_.AsciiText();
        NoteNul(nulLine);
    }

    // `line`: the first line with a NUL in the part that follows the text written out, or 0.
    void NoteNul(std::size_t line)
    {
        if (line != 0 && output_.Report().nulLine == 0)
            output_.Report().nulLine = output_.LineEnds() + line;
    }

    FitReport FinishWhole(std::string_view input, InputFacts facts)
    {
        FitReport& report = output_.Report();
        const bool calcFile = fmt::IsCalcFile(input);
        if (!options_.inputVar.isEmpty() && !calcFile) {
            report.inputError = fmt::Failure::Because(fmt::Failure::Kind::Invalid,
                QCoreApplication::translate(
                    "FitTool", "--input-var applies only to a calculator file, and this is not one"));
            return report;
        }
        // A calculator file may hold nothing but ASCII bytes; it is read as one all the same.
        const bool readAsCalcFile =
            options_.from == fmt::InputFormat::Calc || (options_.from == fmt::InputFormat::Auto && calcFile);
        if (options_.from == fmt::InputFormat::Ti) {
            if (!output_.MayHold(input.size()))
                return report;
            NoteNul(fmt::FirstNulLine(input));
            FitPieces(
                {input, false}, options_, output_, second_, slots_);  // raw codes: the bytes are the text
        } else if (!readAsCalcFile && IsPlainAscii(input, options_, facts, second_)) {
            input = Shaped(input);               // joining and chapters keep plain ASCII plain ASCII
            if (!output_.MayHold(input.size()))  // its codes are at least as many as its bytes
                return report;
            StartAscii(facts.printableAscii ? 0 : fmt::FirstNulLine(input));  // printable text holds no NUL
            FitPieces({input, true}, options_, output_, second_, slots_);
        } else {
            const fmt::InputFormat from = options_.from == fmt::InputFormat::Auto && options_.markdownByName
                ? fmt::FormatByName(input, QStringLiteral(".md"))
                : options_.from;
            fmt::LoadedText loaded = fmt::LoadText(input, ExtrasOf(options_).documents, from,
                options_.inputVar, options_.chapters, options_.bookFolder);
            if (loaded.error.Failed()) {
                report.inputError = loaded.error;
                return report;
            }
            report.notes << loaded.notes;
            output_.TakeImages(std::move(loaded.images));
            if (loaded.plainText) {
                const std::string_view shaped = Shaped(loaded.codes);
                if (shaped.data() != loaded.codes.data())
                    loaded.codes = std::move(shaped_);
            }
            if (!output_.MayHold(loaded.codes.size()))
                return report;
            report.unmapped = std::move(loaded.unmapped);
            NoteNul(fmt::FirstNulLine(loaded.codes));
            FitPieces({loaded.codes, false}, options_, output_, second_, slots_);
        }
        return output_.Finish();
    }

    // A plain text with its paragraphs joined and its chapters made as the options ask (the
    // text itself when nothing changes), judged by its start as the parts are.
    std::string_view Shaped(std::string_view text)
    {
        ShapedText shaped = ShapePlainText(text, options_.shape);
        if (!shaped.changed)
            return text;
        output_.Report().joinedParagraphs = shaped.joinedParagraphs;
        output_.Report().chaptersMade = shaped.chapters;
        shaped_ = std::move(shaped.text);
        return shaped_;
    }

    // The rest behind the parts: plain ASCII as they were, or decoded alone.
    void FinishRest(std::string_view rest, InputFacts facts)
    {
        if (facts.printableAscii || plain_.Holds(rest)) {
            StartAscii(facts.printableAscii ? 0 : fmt::FirstNulLine(rest));
            FitPieces({rest, true, true, output_.LineEnds() + 1}, options_, output_, second_, slots_);
            return;
        }
        // The whole text would have been decoded here as plain text, taken as calculator codes
        // when it is not UTF-8: which it is, only the rest can tell. (A byte order mark at the
        // rest's start is skipped where the whole text would keep it, but as an invisible
        // character it would become no code there either.)
        fmt::DecodedText loaded = fmt::DecodePlainText(rest);
        fmt::UnmappedTally(output_.Report().unmapped).Add(loaded.unmapped, output_.Codes());
        NoteNul(fmt::FirstNulLine(loaded.codes));
        output_.CodesText();
        // The fitter closes a text with a break unless the character in front of its last
        // one is a CR. In front of a rest of one code stands the LF of the parts' last line
        // end, so the whole text gets that break where the rest alone would not.
        if (loaded.codes.size() == 1)
            FitOneCodeAfterLineEnd(loaded.codes);
        else
            FitPieces(
                {loaded.codes, false, true, output_.LineEnds() + 1}, options_, output_, second_, slots_);
    }

    void FitOneCodeAfterLineEnd(const std::string& code)
    {
        Slot slot;
        FitPiece("\r\n" + code, false, true, options_, slot);
        Fitted& fitted = slot.result;
        fitted.room.erase(0, 2);
        fitted.length -= 2;
        fitted.codes -= 2;
        fitted.lineEnds -= 1;
        output_.Add(fitted);
    }

    const FitOptions& options_;
    Output output_;
    SecondThread second_;
    // Kept from part to part, so that their memory is fresh only once.
    Slot slots_[2];
    const PlainAscii plain_;
    std::size_t parts_ = 0;
    bool utf8Parts_ = false;  // parts beyond ASCII may be fitted alone
    bool wroteUtf8_ = false;  // one of them went out
    std::string shaped_;      // a plain text as shaped, when shaping changed it
};

FitRun::FitRun(const FitOptions& options, const ByteSink& sink)
    : state_(std::make_unique<State>(options, sink))
{
}

FitRun::~FitRun() = default;

bool FitRun::TakesParts(std::string_view start, const FitOptions& options)
{
    const bool anyLength =
        options.to == OutputFormat::Utf8 || options.to == OutputFormat::Ti || options.to == OutputFormat::Rtf;
    // Not with --from utf8, whose text may yet be refused as a whole at its last byte.
    const bool plain = options.from == fmt::InputFormat::Auto && !StartsWithRtf(start) &&
        !fmt::IsCalcFile(start) && fmt::BinaryKind(start).isEmpty() && !IsStructured(start, options);
    return anyLength && plain && options.inputVar.isEmpty();
}

bool ShapesText(const FitOptions& options)
{
    return options.from != fmt::InputFormat::Ti &&
        (options.shape.reflow != ReflowMode::Never || options.shape.chapters != ChapterMode::None);
}

bool PlainText(std::string_view start)
{
    return !fmt::IsRtf(start) && !StartsWithUtf16Mark(start) && !fmt::IsCalcFile(start) &&
        fmt::BinaryKind(start).isEmpty() && !fmt::IsHtml(start);
}

fmt::Failure NotTextRefusal(std::string_view start, bool ended, const FitOptions& options)
{
    if (!ended && start.size() < kNotTextWindow)
        return {};
    const QString kind = NotTextKind(start, options);
    return kind.isEmpty() ? fmt::Failure() : fmt::NotText(kind);
}

bool InputIsDocument(std::string_view start, const FitOptions& options)
{
    if (IsPicture(options.to))
        return true;
    switch (options.from) {
    case fmt::InputFormat::Rtf:
    case fmt::InputFormat::Utf8:
    case fmt::InputFormat::Ti:
        return false;
    case fmt::InputFormat::Calc:
    case fmt::InputFormat::Html:
    case fmt::InputFormat::Markdown:
        return true;
    case fmt::InputFormat::Auto:
        break;
    }
    if (IsStructured(start, options))
        return true;
    if (fmt::IsRtf(start) || StartsWithUtf16Mark(start))
        return false;
    return !PlainText(start) || !fmt::NulBinaryKind(start).isEmpty();
}

FitRun::PartWork::PartWork() : data(std::make_unique<Data>())
{
}
FitRun::PartWork::~PartWork() = default;

FitRun::PartKind FitRun::TakesPart(std::string_view part, bool printable, bool first, PartWork& work) const
{
    return state_->TakesPart(part, printable, first, *work.data);
}

void FitRun::TakeUtf8Parts()
{
    state_->TakeUtf8Parts();
}

void FitRun::FitPart(std::string_view part, PartKind kind, PartWork& work) const
{
    state_->FitPart(part, kind, *work.data);
}

bool FitRun::NeedsWholeText(std::string_view rest) const
{
    return state_->NeedsWholeText(rest);
}

bool FitRun::WritePart(std::string_view part, const PartWork& work)
{
    return state_->WritePart(part, *work.data);
}

FitReport FitRun::Finish(std::string_view rest, InputFacts facts)
{
    return state_->Finish(rest, facts);
}

FitReport RunFit(std::string_view input, const FitOptions& options, const ByteSink& sink, InputFacts facts)
{
    return FitRun(options, sink).Finish(input, facts);
}

}  // namespace gdx::cli
