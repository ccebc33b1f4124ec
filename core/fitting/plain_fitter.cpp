// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitting/plain_fitter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/fitting/char_width.h"
#include "core/fitting/last_space.h"

namespace gdx {

namespace {

// Widths for the scan: CR and LF get a width no line can hold, so that the one test that
// finds an overflowing character also finds the end of a line.
constexpr std::int64_t LineEndMark = std::int64_t {1} << 40;
constexpr std::array<std::int64_t, 256> ScanWidths = [] {
    std::array<std::int64_t, 256> widths {};
    for (std::size_t code = 0; code < widths.size(); ++code)
        widths[code] = CharWidths[code];
    widths['\r'] = widths['\n'] = LineEndMark;
    return widths;
}();

std::uint64_t Load8(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

std::int64_t WidthOf(std::uint64_t word, int k)
{
    return ScanWidths[(word >> (8 * k)) & 0xFF];
}

[[gnu::always_inline]] inline std::int64_t BlockWidth(std::uint64_t word)
{
    return (WidthOf(word, 0) + WidthOf(word, 1)) + (WidthOf(word, 2) + WidthOf(word, 3)) +
        (WidthOf(word, 4) + WidthOf(word, 5)) + (WidthOf(word, 6) + WidthOf(word, 7));
}

// How many of the eight characters in `word` still fit into `room`: the running width
// only grows, so counting the sums that fit, without a branch, finds the first that does not.
[[gnu::always_inline]] inline std::size_t Fitting(std::uint64_t word, std::int64_t room)
{
    std::int64_t width = 0;
    std::size_t fitting = 0;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        width += WidthOf(word, k);
        fitting += static_cast<std::size_t>(width <= room);
    }
    return fitting;
}

bool IsLineEnd(unsigned char c)
{
    return c == '\r' || c == '\n';
}

// True when the characters p[from..end) take no room at all.
bool ZeroWide(const unsigned char* p, std::size_t from, std::size_t end)
{
    for (; from < end; ++from)
        if (CharWidths[p[from]] != 0)
            return false;
    return true;
}

class Pass {
public:
    Pass(std::string_view text, const PlainFit& fit, std::string& out, std::size_t start)
        : p_(reinterpret_cast<const unsigned char*>(text.data())),
          size_(text.size()),
          fit_(fit),
          out_(out),
          written_(start)
    {
    }

    // Returns the counts, and leaves the output in out_ up to Written().
    PlainFitCount Run()
    {
        const std::size_t start = written_;
        std::size_t next = 0;
        while (next < size_)
            next = FitLine(next);
        Copy(size_);
        // The text ends in a line break unless the character in front of its last one is a CR.
        if (fit_.closeText && written_ - start >= 2 && out_[written_ - 2] != '\r') {
            AddBreak();
            ++breaks_;
        }
        return {breaks_, lineEnds_};
    }

    std::size_t Written() const { return written_; }

    // Whether a character that is no line end overflows a screen line: the fitter would
    // put a break in front of it or its word. Writes nothing.
    bool Overflows() const
    {
        for (std::size_t line = 0; line < size_; ++line) {
            line = FirstMisfit(line);
            if (line < size_ && !IsLineEnd(p_[line]))
                return true;
        }
        return false;
    }

private:
    // Fits the screen line that starts at `line`; returns where the next one starts.
    std::size_t FitLine(std::size_t line)
    {
        const std::size_t end = FirstMisfit(line);
        if (end == size_)
            return size_;
        if (IsLineEnd(p_[end]))
            return LineEnd(end);
        // The character at `end` overflows the line. With word wrap, the break goes in front
        // of its word, unless nothing wide stands before that word on the line.
        std::size_t at = end;
        if (fit_.wordWrap) {
            const std::size_t space = scan::LastSpace(p_, line, end + 1);
            if (space != scan::NoSpace && !ZeroWide(p_, line, space))
                at = space + 1;  // the space stays at the end of the old line
        }
        Copy(at);
        AddBreak();
        ++breaks_;
        return at;
    }

    // The first character from `line` on that ends the line or does not fit on it, or the
    // end of the text.
    [[gnu::always_inline]] std::size_t FirstMisfit(std::size_t line) const
    {
        std::int64_t room = fit_.targetWidth;
        std::size_t i = line;
        for (; i + 8 <= size_; i += 8) {
            __builtin_prefetch(p_ + std::min(i + 1024, size_));  // a hint, never a load
            const std::uint64_t word = Load8(p_ + i);
            const std::int64_t width = BlockWidth(word);
            if (width > room)
                return i + Fitting(word, room);
            room -= width;
        }
        for (; i < size_; ++i) {
            const std::int64_t width = ScanWidths[p_[i]];
            if (width > room)
                return i;
            room -= width;
        }
        return size_;
    }

    // The line ends at the CR or LF at `end`; returns where the next one starts.
    std::size_t LineEnd(std::size_t end)
    {
        const bool pair = p_[end] == '\r' && end + 1 < size_ && p_[end + 1] == '\n';
        ++lineEnds_;
        if (pair)
            return end + 2;
        if (fit_.loneLineEndsToCrLf && (p_[end] == '\r' || end == 0 || p_[end - 1] != '\r')) {
            Copy(end);
            AddBreak();
            copied_ = end + 1;
        }
        return end + 1;
    }

    // Appends the characters of the text up to `end` not yet in the output, and room for
    // a line break behind them.
    void Copy(std::size_t end)
    {
        const std::size_t count = end - copied_;
        constexpr std::size_t block = 16;
        if (out_.size() - written_ < count + block)
            Grow(count + block);
        char* to = out_.data() + written_;
        const unsigned char* from = p_ + copied_;
        if (count <= 4 * block && size_ - copied_ >= 4 * block) {
            // A screen line's worth in whole blocks, inline: a call costs more than the copy.
            // The blocks may reach past `end`, never past the text or the room grown.
            for (std::size_t done = 0; done < count; done += block)
                std::memcpy(to + done, from + done, block);
        } else {
            std::memcpy(to, from, count);
        }
        written_ += count;
        copied_ = end;
    }

    void AddBreak()
    {
        out_[written_] = '\r';
        out_[written_ + 1] = '\n';
        written_ += 2;
    }

    // The output is written in place, its size grown a stretch at a time ahead of the
    // writing: appending each piece would cost more than the piece itself. Growing clears
    // the stretch while it is about to be written anyway, which room kept from an earlier
    // call spares.
    void Grow(std::size_t needed)
    {
        constexpr std::size_t stretch = std::size_t {64} << 10;
        out_.resize(written_ + std::max(needed, stretch));
    }

    const unsigned char* p_;
    std::size_t size_;
    const PlainFit& fit_;
    std::string& out_;
    std::size_t written_;     // the output so far; out_ may hold more, still to be written
    std::size_t copied_ = 0;  // the text in front of this index is in the output
    std::int64_t breaks_ = 0;
    std::size_t lineEnds_ = 0;
};

}  // namespace

PlainFitCount FitPlainText(std::string_view text, const PlainFit& fit, std::string& out)
{
    std::size_t length = out.size();
    const PlainFitCount count = FitPlainText(text, fit, out, length);
    out.resize(length);
    return count;
}

PlainFitCount FitPlainText(std::string_view text, const PlainFit& fit, std::string& out, std::size_t& length)
{
    Pass pass(text, fit, out, length);
    const PlainFitCount count = pass.Run();
    length = pass.Written();
    return count;
}

bool BreaksLine(std::string_view line, std::int32_t targetWidth)
{
    std::string unused;
    const PlainFit fit {targetWidth, true, false, false};
    return Pass(line, fit, unused, 0).Overflows();
}

}  // namespace gdx
