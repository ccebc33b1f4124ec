// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/files/failure.h"

// What reading one document may cost, the same for every reader (RTF, OpenDocument, Office
// Open XML): how deep its structure may nest, how much text it may give, how large one of its
// parts may be. Far above any book, so that only a document built to exhaust the machine
// meets them; each is refused with a message of its own.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace gdx::fmt {

// Word processors nest a few dozen levels (tables in tables, text boxes, fields); a walk
// deeper than this is refused rather than followed.
inline constexpr int kMaxNesting = 1000;

// The text (calculator codes) of one document, its notes and list labels included.
inline constexpr std::size_t kMaxDocumentText = std::size_t {64} << 20;

// A part of a word processor's document inflated: its XML is a few times its text, never
// sixteen times the largest text read.
inline constexpr std::uint64_t kMaxPartSize = std::uint64_t {16} * kMaxDocumentText;

// One piece of XML between two tags (a text run, a comment, a tag with its attributes)
// larger than any text read is not kept whole in memory.
inline constexpr std::size_t kMaxXmlPiece = kMaxDocumentText;

// One HTML page (a whole book in one file, or one part of an EPUB book): the parser holds it
// as a tree of a few times its size, so it is read whole only up to this size.
inline constexpr std::size_t kMaxHtmlPage = std::size_t {32} << 20;

// The refusals past the budget: TooDeep, TooLarge and TooLarge.
Failure NestedTooDeeply(int levels = kMaxNesting);
Failure HtmlTooLarge();
Failure TooMuchText();

// The text a document gives, counted as it is produced; once the budget is spent nothing
// more is taken and the reader stops with TooMuchText().
class TextBudget {
public:
    // Whether `units` more characters fit; when they do not, the budget is spent for good.
    bool Take(std::size_t units)
    {
        if (units > left_) {
            left_ = 0;
            exceeded_ = true;
            return false;
        }
        left_ -= units;
        return true;
    }
    // Text that was counted once already and is now moved into the document.
    void Refund(std::size_t units)
    {
        if (!exceeded_)
            left_ += units;
    }
    bool Exceeded() const { return exceeded_; }
    // The text counted so far.
    std::size_t Used() const { return kMaxDocumentText - left_; }

private:
    std::size_t left_ = kMaxDocumentText;
    bool exceeded_ = false;
};

}  // namespace gdx::fmt
