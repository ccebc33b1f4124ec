// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gdx {

// The fitter's work text as a pass that inserts breaks in place would see it, built
// without inserting into the middle of one growing buffer (quadratic on long texts).
//
// The caller keeps the read cursor `next` (index of the next input character) in a local
// variable, so that the common character costs a load and an increment. Positions
// 1..Position are `done_` followed by the input characters [runStart_, next), copied over
// in one piece only when a break needs them. A break moves the cursor back over the
// characters to be read again when they came straight from the input; `pending_` holds
// the break itself and any others to be read again, last one first, so that pushing back
// and reading both happen at its end; while it holds any, the run is empty. The rest of
// the input follows. Each character is copied a bounded number of times.
class WorkText {
public:
    explicit WorkText(std::string_view input);

    bool HasPending() const { return !pending_.empty(); }

    // Reads the next pushed-back character: Position moves on by one.
    unsigned char NextPending(std::size_t next)
    {
        const char c = pending_.back();
        pending_.pop_back();
        done_.push_back(c);
        runStart_ = next;
        return static_cast<unsigned char>(c);
    }

    std::int64_t Position(std::size_t next) const
    {
        return static_cast<std::int64_t>(done_.size() + next - runStart_);
    }
    std::int64_t Length() const
    {
        return static_cast<std::int64_t>(done_.size() + pending_.size() + input_.size() - runStart_);
    }

    // The character at `position`, 1 <= position <= Position(next).
    unsigned char At(std::int64_t position) const
    {
        const auto index = static_cast<std::size_t>(position - 1);
        const char c = index < done_.size() ? done_[index] : input_[runStart_ + index - done_.size()];
        return static_cast<unsigned char>(c);
    }

    // CR LF in front of the character at Position: the CR takes its place, so Position
    // stays where it was and the LF and that character are read next.
    void BreakBeforeCurrent(std::size_t& next)
    {
        if (next > runStart_) {
            // The character came straight from the input: read it from there again.
            Flush(next - 1);
            done_.push_back('\r');
            pending_.push_back('\n');
            next = runStart_ = next - 1;
            return;
        }
        pending_.push_back(done_.back());
        pending_.push_back('\n');
        done_.back() = '\r';
    }

    // CR LF in front of the last `count` characters read: Position falls back by `count`,
    // and the break and those characters are read again.
    void BreakBeforeLast(std::size_t count, std::size_t& next)
    {
        if (count <= next - runStart_) {
            // The characters came straight from the input: read them from there again.
            Flush(next - count);
            pending_ += "\n\r";
            next = runStart_ = next - count;
            return;
        }
        Flush(next);
        pending_.append(done_.rbegin(), done_.rbegin() + static_cast<std::ptrdiff_t>(count));
        pending_ += "\n\r";
        done_.resize(done_.size() - count);
    }

    // CR LF directly behind Position.
    void BreakBehindPosition(std::size_t next)
    {
        Flush(next);
        pending_ += "\n\r";
    }

    // The whole work text; the object is spent afterwards.
    std::string Take(std::size_t next)
    {
        Flush(next);
        std::string text = std::move(done_);
        text.append(pending_.rbegin(), pending_.rend());
        text.append(input_.substr(next));
        return text;
    }

private:
    // Copies the input characters of positions up to `end` (an input index) over.
    void Flush(std::size_t end)
    {
        done_.append(input_.substr(runStart_, end - runStart_));
        runStart_ = end;
    }

    std::string_view input_;
    std::size_t runStart_ = 0;
    std::string done_;
    std::string pending_;
};

}  // namespace gdx
