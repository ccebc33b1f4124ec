#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gdx {

// The fitter's work text as a pass that inserts breaks in place would see it, built
// without inserting into the middle of one growing buffer (quadratic on long texts).
// `done_` holds positions 1..Position; `pending_` holds characters that a break pushed
// back to be read again, last one first, so that pushing back and reading both happen
// at its end; the unread rest of the input follows. Each character is copied a bounded
// number of times.
class WorkText {
public:
    explicit WorkText(std::string_view input) : input_(input)
    {
        done_.reserve(input.size() + input.size() / 8 + 16);
    }

    // Moves Position on by one and gives the character now at Position.
    unsigned char Next()
    {
        char c;
        if (pending_.empty()) {
            c = input_[next_++];
        } else {
            c = pending_.back();
            pending_.pop_back();
        }
        done_.push_back(c);
        return static_cast<unsigned char>(c);
    }

    std::int64_t Position() const { return static_cast<std::int64_t>(done_.size()); }
    std::int64_t Length() const
    {
        return static_cast<std::int64_t>(done_.size() + pending_.size() + (input_.size() - next_));
    }
    bool AtEnd() const { return pending_.empty() && next_ == input_.size(); }

    // The character at `position`, 1 <= position <= Position().
    unsigned char At(std::int64_t position) const
    {
        return static_cast<unsigned char>(done_[static_cast<std::size_t>(position - 1)]);
    }

    // CR LF in front of the character at Position: the CR takes its place, so Position
    // stays where it was and the LF and that character are read next.
    void BreakBeforeCurrent()
    {
        pending_.push_back(done_.back());
        pending_.push_back('\n');
        done_.back() = '\r';
    }

    // CR LF in front of the last `count` characters read: Position falls back by `count`,
    // and the break and those characters are read again.
    void BreakBeforeLast(std::size_t count)
    {
        pending_.append(done_.rbegin(), done_.rbegin() + static_cast<std::ptrdiff_t>(count));
        pending_ += "\n\r";
        done_.resize(done_.size() - count);
    }

    // CR LF directly behind Position.
    void BreakBehindPosition() { pending_ += "\n\r"; }

    // The whole work text; the object is spent afterwards.
    std::string Take()
    {
        std::string text = std::move(done_);
        text.append(pending_.rbegin(), pending_.rend());
        text.append(input_.substr(next_));
        return text;
    }

private:
    std::string_view input_;
    std::size_t next_ = 0;
    std::string done_;
    std::string pending_;
};

}  // namespace gdx
