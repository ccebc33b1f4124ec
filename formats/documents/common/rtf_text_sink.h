// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collects the body text of an RTF document as calculator codes while the reader walks it.
#include "formats/charset/charset.h"
#include "formats/documents/common/document_budget.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gdx::fmt::detail {

class RtfTextSink {
public:
    // Every character taken is counted against `budget`, which may be shared with other
    // sinks of the same document; past it, nothing more is taken.
    RtfTextSink(Unmapped& unmapped, TextBudget& budget);
    ~RtfTextSink();
    RtfTextSink(const RtfTextSink&) = delete;
    RtfTextSink& operator=(const RtfTextSink&) = delete;

    // The iconv name of the code page that \'hh outside the calculator font belongs to.
    void SetCodePage(std::string name);

    void Codes(std::string_view codes);          // text in the calculator font
    void CodePageBytes(std::string_view bytes);  // text in any other font
    void Unicode(char16_t unit);                 // \uN, symbols such as \emdash
    void UnicodeText(QStringView text);          // what Unicode gives for each unit, a run at once
    void LineBreak();                            // \line
    void ParagraphEnd();                         // \par
    // A break that ends a paragraph only when one has begun (\sect or \page after \par).
    void SoftParagraphEnd();
    bool AtParagraphStart() const;
    // The text so far ends in a space (or a line's end): a word has ended there.
    bool AfterSpace() const;
    // Where the paragraph being read starts in the codes.
    std::size_t ParagraphStart() const { return paragraphStart_; }

    // Where the text now ends, for Repeat.
    std::size_t RepeatMark();
    // The text from `mark` to the end again `times` more, within the budget.
    void Repeat(std::size_t mark, std::uint64_t times);

    // Whole lines that move: the text from `mark` (a line's start) to the end, taken off it,
    // and put back at the end later. Their characters were counted when they first came.
    std::string TakeLinesFrom(std::size_t mark);
    void PutLines(std::string_view lines);
    // Lines written by another sink, with the places of their replaced characters.
    void PutLines(std::string_view lines, const Unmapped& replaced);

    // The codes read so far; call once, at the end.
    std::string Finish();

private:
    void FlushBytes();
    void FlushUnicode();
    void Flush();
    void OpenConverter();

    std::string codes_;
    UnmappedTally unmapped_;
    TextBudget& budget_;
    QString pendingUnicode_;
    std::string pendingBytes_;
    std::string codePage_ = "CP1252";
    void* converter_ = nullptr;  // iconv_t of codePage_, opened when first needed
    bool converterFailed_ = false;
    // Documents switch between a few code pages (one per font) over and over.
    std::unordered_map<std::string, void*> converters_;
    std::size_t paragraphStart_ = 0;
    std::size_t emptyParagraphEnd_ = std::string::npos;
};

}  // namespace gdx::fmt::detail
