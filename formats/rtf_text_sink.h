// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collects the body text of an RTF document as calculator codes while the reader walks it.
#include "formats/charset.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace gdx::fmt::detail {

class RtfTextSink {
public:
    explicit RtfTextSink(Unmapped& unmapped);
    ~RtfTextSink();
    RtfTextSink(const RtfTextSink&) = delete;
    RtfTextSink& operator=(const RtfTextSink&) = delete;

    // The iconv name of the code page that \'hh outside the calculator font belongs to.
    void SetCodePage(std::string name);

    void Codes(std::string_view codes);         // text in the calculator font
    void CodePageBytes(std::string_view bytes); // text in any other font
    void Unicode(char16_t unit);           // \uN, symbols such as \emdash
    void LineBreak();                      // \line
    void ParagraphEnd();                   // \par

    // The codes read so far; call once, at the end.
    std::string Finish();

private:
    void FlushBytes();
    void FlushUnicode();
    void Flush();
    void OpenConverter();

    std::string codes_;
    UnmappedTally unmapped_;
    QString pendingUnicode_;
    std::string pendingBytes_;
    std::string codePage_ = "CP1252";
    void* converter_ = nullptr;  // iconv_t, opened when first needed
    bool converterFailed_ = false;
    std::size_t paragraphStart_ = 0;
    std::size_t emptyParagraphEnd_ = std::string::npos;
};

}  // namespace gdx::fmt::detail
