// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/read_and_fit.h"

#include "cli/pipeline/book_output.h"
#include "cli/pipeline/second_thread.h"
#include "formats/calculator/calc_file.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace gdx::cli {

namespace {

// Where a part ends: behind the last line feed that has at least two bytes behind it, so
// that the text's last part is never a single character (see FitRun::FitPart); 0 when
// there is none, a line about as long as a part.
std::size_t PartEnd(std::string_view held)
{
    if (held.size() < 3)
        return 0;
    const std::size_t lf = held.rfind('\n', held.size() - 3);
    return lf == std::string_view::npos ? 0 : lf + 1;
}

// Two workers take turns at reading the input a part at a time. Each fits the part it read
// while the part is still in its processor's cache, and the parts go out in text order.
// The part that cannot be fitted alone (not UTF-8, beyond ASCII where that is not allowed,
// a very long line, the end of the input) ends the turns; it and the rest of the input go on
// whole.
class PartReading {
public:
    PartReading(InputFile& input, FitRun& run, std::size_t partSize)
        : input_(input), run_(run), partSize_(partSize)
    {
        // What was read before starting becomes the first part's beginning.
        carry_.assign(input.Bytes());
        carryPrintable_ = input.PrintableAscii();
        input.Hold({});
    }

    // Reads and fits parts until one has to go on whole, which InputFile then holds. A
    // failure to read or to write stops both workers (see ReadError and WriteFailed).
    void Run()
    {
        SecondThread second;
        const bool posted = second.Post([this] { Work(workers_[1]); });
        Work(workers_[0]);
        if (posted)
            second.Wait();
        if (failure_)
            std::rethrow_exception(failure_);
    }

    const fmt::Failure& ReadError() const { return readError_; }
    bool WriteFailed() const { return writeFailed_; }

private:
    struct Worker {
        std::string buffer;  // its size is its room
        FitRun::PartWork work;
    };

    void Work(Worker& worker)
    {
        try {
            while (WorkOnePart(worker)) {}
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            stop_ = true;
            changed_.notify_all();
        }
    }

    // Reads the next part, fits it and writes it out; false when there is no part left.
    bool WorkOnePart(Worker& worker)
    {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !reading_ || stop_; });
            if (stop_)
                return false;
            reading_ = true;
            index = nextIndex_++;
        }
        // Reading: this worker alone, until it hands the turn on.
        std::size_t length = carry_.size();
        if (worker.buffer.size() < std::max(length, partSize_))
            worker.buffer.resize(std::max(length, partSize_));
        std::memcpy(worker.buffer.data(), carry_.data(), length);
        bool printable = false;
        fmt::Failure error = input_.ReadInto(worker.buffer, length, partSize_, printable);
        printable = printable && carryPrintable_;
        const std::string_view held(worker.buffer.data(), length);
        const std::size_t end = error.Failed() || input_.Ended() ? 0 : PartEnd(held);
        const FitRun::PartKind kind = end == 0
            ? FitRun::PartKind::None
            : run_.TakesPart(held.substr(0, end), printable, index == 0, worker.work);
        const bool last = kind == FitRun::PartKind::None;
        if (!last) {
            carry_.assign(held.substr(end));
            carryPrintable_ = printable;
        }
        {
            const std::lock_guard lock(mutex_);
            reading_ = false;
            stop_ = stop_ || last;
            if (error.Failed())
                readError_ = error;
            changed_.notify_all();
        }
        if (error.Failed())
            return false;
        if (!last)
            run_.FitPart(held.substr(0, end), kind, worker.work);
        // Writing: in text order.
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return written_ == index || writeFailed_ || failure_; });
            if (writeFailed_ || failure_)
                return false;
        }
        if (last) {
            input_.Hold(held);  // every part in front of it is out
            return false;
        }
        const bool written = run_.WritePart(held.substr(0, end), worker.work);
        const std::lock_guard lock(mutex_);
        ++written_;
        writeFailed_ = !written;
        stop_ = stop_ || !written;
        changed_.notify_all();
        return written;
    }

    InputFile& input_;
    FitRun& run_;
    const std::size_t partSize_;
    Worker workers_[2];

    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_:
    bool reading_ = false;       // a worker has the turn to read
    bool stop_ = false;          // no part is to be read any more
    std::size_t nextIndex_ = 0;  // the index of the part read next
    std::size_t written_ = 0;    // how many parts are out
    bool writeFailed_ = false;
    fmt::Failure readError_;
    std::exception_ptr failure_;
    // Only the worker whose turn it is to read touches these: what the last part left over.
    std::string carry_;
    bool carryPrintable_ = true;
};

// A text variable holds the codes and 5 bytes around them. Raw codes are a byte each; in plain
// text every ASCII byte is a code of its own, while any other character takes up to four
// bytes, or none at all (an invisible one is dropped): so once either count passes what the
// variable holds, the rest of the input cannot change the answer. The size of an RTF or a
// word processor's document says little about its text, and a calculator file is small.
ReadLimit VariableLimit(std::string_view start, const FitOptions& options)
{
    // (--input-var on what is not a calculator file is refused as such once it is read.)
    if ((options.to != OutputFormat::Calc89 && options.to != OutputFormat::Calc9x) ||
        !options.inputVar.isEmpty())
        return {};
    constexpr std::size_t most = fmt::kMaxTextVarSize - 5;
    if (options.from == fmt::InputFormat::Ti)
        return {most, false};
    if (options.from == fmt::InputFormat::Utf8 ||
        (options.from == fmt::InputFormat::Auto && PlainText(start) && !options.markdownByName))
        return {most, true};
    return {};
}

}  // namespace

FitReport ReadAndFit(InputFile& input, const FitOptions& options, const ByteSink& sink,
    const TakeBack& takeBack, fmt::Failure& readError)
{
    FitRun run(options, sink);
    // A pipe keeps what it reads, so that it can be read again as a file can.
    if (takeBack && !input.CanReadAgain())
        input.KeepWhatIsRead();
    const bool again = input.CanReadAgain() && takeBack;
    if (again)
        run.TakeUtf8Parts();
    const std::size_t partSize = std::max<std::size_t>(options.partSize, 3);
    readError = input.ReadTo(partSize);
    if (readError.Failed())
        return {};
    // A text to be shaped is judged by its start (see core/reflow/reflow.h); one that shaping would
    // change needs whole paragraphs and is read whole.
    if (ShapesText(options) && !input.Ended()) {
        readError = input.ReadTo(std::max(partSize, kJudgedBytes));
        if (readError.Failed())
            return {};
    }
    const bool shaped =
        ShapesText(options) && DecideShape(JudgedStart(input.Bytes()), options.shape).Active();
    if (!input.Ended() && !shaped && FitRun::TakesParts(input.Bytes(), options)) {
        PartReading parts(input, run, partSize);
        parts.Run();
        readError = parts.ReadError();
        if (readError.Failed())
            return {};
        if (parts.WriteFailed())
            return run.Finish({});
    }
    readError = input.ReadAll(VariableLimit(input.Bytes(), options));
    if (readError.Failed())
        return {};
    if (input.PassedLimit()) {
        FitReport report;
        report.error = TooLargeForOneVariable(input.Counted() + 5, true, options.to);
        return report;
    }
    if (again && run.NeedsWholeText(input.Bytes())) {
        // A late byte shows that the text is not UTF-8 (or only the whole text tells how it
        // decodes): all of it is read again and fitted whole, in place of what went out.
        if (!takeBack())
            return run.Finish({});
        readError = input.ReadAgain();
        if (readError.Failed())
            return {};
        return RunFit(input.Bytes(), options, sink, {input.PrintableAscii()});
    }
    return run.Finish(input.Bytes(), {input.PrintableAscii()});
}

}  // namespace gdx::cli
