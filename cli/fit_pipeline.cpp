// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/fit_pipeline.h"

#include "cli/book_output.h"
#include "cli/byte_shortcuts.h"
#include "core/char_width.h"
#include "core/line_fitter.h"
#include "formats/book_split.h"
#include "formats/plain_text.h"
#include "formats/rtf_writer.h"

#include <algorithm>
#include <future>
#include <string>
#include <system_error>
#include <vector>

namespace gdx::cli {

namespace {

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool StartsWithRtf(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

// Work for a second thread; when none can be started (a process limit, say), an empty future,
// and the caller does the work itself.
template <typename Work>
auto OnSecondThread(Work&& work) -> std::future<decltype(work())>
{
    try {
        return std::async(std::launch::async, std::forward<Work>(work));
    } catch (const std::system_error&) {
        return {};
    }
}

bool IsPlainAscii(std::string_view bytes, const FitOptions& options)
{
    const bool utf8 = options.from == fmt::InputFormat::Utf8 ||
                      (options.from == fmt::InputFormat::Auto && !StartsWithRtf(bytes));
    if (!utf8)
        return false;
    const PlainAscii plain;
    if (!options.parallel || bytes.size() < (std::size_t{1} << 20))
        return plain.Holds(bytes);
    // Reading a long input once is slow enough to be worth both halves at once.
    const std::size_t half = bytes.size() / 2;
    const auto secondHalf = [&] { return plain.Holds(bytes.substr(half)); };
    auto second = OnSecondThread(secondHalf);
    const bool first = plain.Holds(bytes.substr(0, half));
    return (second.valid() ? second.get() : secondHalf()) && first;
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
    std::string text;
    std::int64_t modifications = 0;
};

// `codes` is the whole text or a piece of it that ends behind a line feed.
Fitted FitPiece(std::string_view codes, bool last, const FitOptions& options)
{
    PlainFitHost host(options.targetWidth, options.wordWrap);
    FitResult result = FitLines(codes, host);
    Fitted fitted{std::move(result.text), result.Modifications};
    // The fitter closes the text it is given with a break unless the character in front of
    // its last one is a CR. Inside the whole text, behind a piece's line feed, there is none.
    const std::size_t n = codes.size();
    if (!last && n >= 2 && codes[n - 2] != '\r' && fitted.text.ends_with("\r\n")) {
        fitted.text.resize(fitted.text.size() - 2);
        --fitted.modifications;
    }
    return fitted;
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

    bool Add(const Fitted& fitted)
    {
        report_.modifications += fitted.modifications;
        fittedLength_ += static_cast<std::int64_t>(fitted.text.size());
        switch (options_.to) {
        case OutputFormat::Ti:
            return Send(fitted.text);
        case OutputFormat::Utf8:
            return SendUtf8(fitted.text);
        case OutputFormat::Rtf:
            whole_ += fitted.text;  // the format needs the whole text at once
            return true;
        default:
            return AddToVariable(fitted.text);
        }
    }

    FitReport Finish()
    {
        report_.fileSize = fittedLength_ + 5;  // what the calculator file adds around the text
        if (!report_.error.isEmpty())
            return report_;
        if (options_.to == OutputFormat::Rtf) {
            Send(fmt::WriteRtf(whole_));
        } else if (IsGroup(options_.to)) {
            const QByteArray file = GroupBytes(whole_, options_, report_);
            if (report_.error.isEmpty())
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
            if (!file.error.isEmpty())
                report_.error = file.error;
            else
                Send(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
        }
        return report_;
    }

    FitReport& Report() { return report_; }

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
    bool AddToVariable(const std::string& text)
    {
        if (!MayHold(static_cast<std::size_t>(fittedLength_)))
            return false;
        whole_ += text;
        return true;
    }

    bool SendUtf8(const std::string& codes)
    {
        const ByteTable& plain = CodeUtf8().plain;
        std::size_t run = 0;
        while (!allPlain_ && run < codes.size() && plain[Byte(codes[run])])
            ++run;
        if (allPlain_ || run == codes.size())
            return Send(codes);
        buffer_.assign(codes, 0, run);
        AppendUtf8(std::string_view(codes).substr(run), buffer_);
        return Send(buffer_);
    }

    bool Send(std::string_view bytes)
    {
        if (bytes.empty() || sink_(bytes))
            return true;
        report_.error = QStringLiteral("the output could not be written");
        return false;
    }

    const FitOptions& options_;
    const ByteSink& sink_;
    FitReport report_;
    std::int64_t fittedLength_ = 0;
    bool allPlain_ = false;
    std::string buffer_;
    std::string whole_;
};

// A stretch of a line that runs on beyond it is fitted alone, and the part that the rest of
// the line cannot change is kept: the fitter starts a line afresh behind every break it
// inserts, so the kept part ends behind the last of them and fitting goes on from there. A
// stretch of characters of no width (NULs, say) and no spaces leaves the line as it found it
// and is kept whole. The stretch holds no line end, so every LF in the result is a break.
// Returns how many characters of the stretch were kept; 0 when it has to grow first.
std::size_t FitStretch(std::string_view stretch, const FitOptions& options, Fitted& kept)
{
    Fitted fitted = FitPiece(stretch, false, options);
    const std::size_t lf = fitted.text.rfind('\n');
    if (lf == std::string::npos) {
        for (char c : stretch)
            if (c == ' ' || CharWidth(static_cast<std::uint8_t>(c)) != 0)
                return 0;
        kept = {std::string(stretch), 0};
        return stretch.size();
    }
    fitted.text.resize(lf + 1);
    const auto breaks = std::count(fitted.text.begin(), fitted.text.end(), '\n');
    kept = {std::move(fitted.text), breaks};
    return kept.text.size() - 2 * static_cast<std::size_t>(breaks);
}

// The beginning of `line`, a line far longer than a piece, fitted as it would be within the
// whole text. Returns how many characters were used; 0 when the line has to be fitted whole.
std::size_t FitLongLine(std::string_view line, std::size_t size, const FitOptions& options, Fitted& kept)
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

// Fits the pieces in order, two at a time when allowed: the pieces do not depend on each
// other, and fitting is most of the work. A line much longer than a piece is fitted a
// stretch at a time (see FitStretch), so that no piece grows far beyond its size.
void FitPieces(std::string_view text, bool ascii, const FitOptions& options, Output& output)
{
    const std::size_t pieceSize = options.pieceSize == 0 ? 1 : options.pieceSize;
    LineFeeds lineFeeds(text);
    std::string codes[2];  // one for each piece under way, kept to spare fresh allocations
    const auto work = [&](std::string_view piece, bool last, std::string& buffer) {
        if (!ascii)
            return FitPiece(piece, last, options);
        AsciiToCodes(piece, buffer);
        return FitPiece(buffer, last, options);
    };
    // The next piece from `start`, cut short in front of a long line so that the line
    // starts a piece of its own; `stretched` is what a long line gave at `start`, if anything.
    const auto next = [&](std::size_t start, Fitted& stretched, std::size_t& used) {
        used = 0;
        std::size_t end = PieceEnd(text, start, pieceSize, lineFeeds);
        if (end - start <= 2 * pieceSize)
            return end;
        const std::size_t lf = text.substr(start, pieceSize - 1).rfind('\n');
        if (lf != std::string_view::npos)
            return start + lf + 1;
        used = FitLongLine(text.substr(start, end - start), pieceSize, options, stretched);
        return end;
    };
    for (std::size_t start = 0; start < text.size();) {
        Fitted stretched;
        std::size_t used = 0;
        const std::size_t end = next(start, stretched, used);
        if (used != 0) {
            if (!output.Add(stretched))
                return;
            start += used;
            continue;
        }
        const std::string_view first = text.substr(start, end - start);
        if (end == text.size()) {
            output.Add(work(first, true, codes[0]));
            return;
        }
        // The piece behind it is fitted at once on a second thread, when it is an ordinary one.
        const std::size_t secondEnd = options.parallel ? PieceEnd(text, end, pieceSize, lineFeeds) : end;
        std::future<Fitted> second;
        if (options.parallel && secondEnd - end <= 2 * pieceSize) {
            const std::string_view piece = text.substr(end, secondEnd - end);
            const bool last = secondEnd == text.size();
            second = OnSecondThread([&work, &codes, piece, last] { return work(piece, last, codes[1]); });
        }
        const bool written = output.Add(work(first, false, codes[0]));
        if (!second.valid()) {
            if (!written)
                return;
            start = end;
            continue;
        }
        second.wait();  // the worker uses `codes`: let it finish first
        if (!written || !output.Add(second.get()))
            return;
        start = secondEnd;
    }
}

}  // namespace

FitReport RunFit(std::string_view input, const FitOptions& options, const ByteSink& sink)
{
    Output output(options, sink);
    if (options.from == fmt::InputFormat::Ti) {
        if (!output.MayHold(input.size()))
            return output.Report();
        output.Report().nulLine = fmt::FirstNulLine(input);
        FitPieces(input, false, options, output);  // raw codes: the bytes are the text
    } else if (IsPlainAscii(input, options)) {
        if (!output.MayHold(input.size()))  // its codes are at least as many as its bytes
            return output.Report();
        output.Report().nulLine = fmt::FirstNulLine(input);  // its lines are the codes' lines
        output.AsciiText();
        FitPieces(input, true, options, output);
    } else {
        fmt::LoadedText loaded = fmt::LoadText(input, options.from);
        if (!loaded.error.isEmpty()) {
            output.Report().inputError = loaded.error;
            return output.Report();
        }
        if (!output.MayHold(loaded.codes.size()))
            return output.Report();
        output.Report().unmapped = std::move(loaded.unmapped);
        output.Report().nulLine = fmt::FirstNulLine(loaded.codes);
        FitPieces(loaded.codes, false, options, output);
    }
    return output.Finish();
}

}  // namespace gdx::cli
