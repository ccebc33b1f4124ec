// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/rtf_text_sink.h"

#include <cerrno>
#include <iconv.h>

namespace gdx::fmt::detail {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Text waiting for its conversion is converted once it is this long, so that a long
// paragraph is not held twice; only in front of a character that cannot combine with the
// one before it (ASCII, but not the LF of a CR LF).
constexpr qsizetype kPendingUnits = 64 * 1024;

bool StartsAfresh(char16_t unit)
{
    return unit < 0x80 && unit != u'\n';
}

}  // namespace

RtfTextSink::RtfTextSink(Unmapped& unmapped, TextBudget& budget) : unmapped_(unmapped), budget_(budget)
{
}

RtfTextSink::~RtfTextSink()
{
    for (auto& [name, converter] : converters_)
        if (converter)
            iconv_close(static_cast<iconv_t>(converter));
}

void RtfTextSink::SetCodePage(std::string name)
{
    if (name == codePage_)
        return;
    FlushBytes();
    codePage_ = std::move(name);
    const auto known = converters_.find(codePage_);
    converter_ = known == converters_.end() ? nullptr : known->second;
    converterFailed_ = false;
}

void RtfTextSink::Codes(std::string_view codes)
{
    if (!budget_.Take(codes.size()))
        return;
    Flush();
    codes_ += codes;
}

void RtfTextSink::CodePageBytes(std::string_view bytes)
{
    if (!budget_.Take(bytes.size()))
        return;
    // ASCII needs no conversion, unless it is the second byte of a double-byte character.
    std::size_t ascii = 0;
    if (pendingBytes_.empty())
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
    if (ascii > 0 && pendingUnicode_.size() >= kPendingUnits && StartsAfresh(static_cast<char16_t>(bytes[0])))
        FlushUnicode();
    pendingUnicode_.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(ascii)));
    pendingBytes_ += bytes.substr(ascii);
}

void RtfTextSink::Unicode(char16_t unit)
{
    if (!budget_.Take(1))
        return;
    FlushBytes();
    if (pendingUnicode_.size() >= kPendingUnits && StartsAfresh(unit))
        FlushUnicode();
    pendingUnicode_.append(QChar(unit));
}

void RtfTextSink::UnicodeText(QStringView text)
{
    if (!budget_.Take(static_cast<std::size_t>(text.size())))
        return;
    FlushBytes();
    // Flushed where one unit at a time would flush: a long text goes through the Unicode
    // path in bounded pieces, cut only where nothing combines across the cut.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (pendingUnicode_.size() + (i - from) >= kPendingUnits && StartsAfresh(text[i].unicode())) {
            pendingUnicode_.append(text.sliced(from, i - from));
            FlushUnicode();
            from = i;
        }
    pendingUnicode_.append(text.sliced(from));
}

void RtfTextSink::LineBreak()
{
    if (!budget_.Take(2))
        return;
    Flush();
    codes_ += "\r\n";
}

// Word processors end every paragraph with \par, the last one included, and some add an
// empty paragraph after the last line; so a final \par that closes an empty paragraph
// gives no line of its own.
void RtfTextSink::ParagraphEnd()
{
    if (!budget_.Take(2))
        return;
    Flush();
    const bool empty = codes_.size() == paragraphStart_;
    codes_ += "\r\n";
    paragraphStart_ = codes_.size();
    emptyParagraphEnd_ = empty ? codes_.size() : std::string::npos;
}

void RtfTextSink::SoftParagraphEnd()
{
    if (!AtParagraphStart())
        ParagraphEnd();
}

bool RtfTextSink::AtParagraphStart() const
{
    return pendingBytes_.empty() && pendingUnicode_.isEmpty() && codes_.size() == paragraphStart_;
}

bool RtfTextSink::AfterSpace() const
{
    // Code-page bytes wait behind the Unicode run: they are the later text.
    if (!pendingBytes_.empty())
        return pendingBytes_.back() == ' ';
    if (!pendingUnicode_.isEmpty())
        return pendingUnicode_.back().isSpace();
    return codes_.empty() || codes_.back() == ' ' || codes_.back() == '\n';
}

std::size_t RtfTextSink::RepeatMark()
{
    Flush();
    return codes_.size();
}

// An empty piece costs nothing however often it is repeated; a piece that would not fit the
// budget spends it, and nothing of it is copied.
void RtfTextSink::Repeat(std::size_t mark, std::uint64_t times)
{
    Flush();
    if (times == 0 || mark >= codes_.size())
        return;
    const std::size_t length = codes_.size() - mark;
    if (times > kMaxDocumentText / length) {
        budget_.Take(kMaxDocumentText + 1);
        return;
    }
    if (!budget_.Take(length * times))
        return;
    const bool endsParagraph = paragraphStart_ == codes_.size();
    const bool endsEmptyParagraph = emptyParagraphEnd_ == codes_.size();
    unmapped_.Repeat(mark, length, static_cast<std::size_t>(times));
    codes_.reserve(codes_.size() + length * times);
    for (std::uint64_t i = 0; i < times; ++i)
        codes_.append(codes_, mark, length);
    if (endsParagraph)
        paragraphStart_ = codes_.size();
    if (endsEmptyParagraph)
        emptyParagraphEnd_ = codes_.size();
}

std::string RtfTextSink::TakeLinesFrom(std::size_t mark)
{
    Flush();
    if (mark >= codes_.size())
        return {};
    std::string lines = codes_.substr(mark);
    codes_.resize(mark);
    paragraphStart_ = mark;
    emptyParagraphEnd_ = std::string::npos;
    return lines;
}

void RtfTextSink::PutLines(std::string_view lines)
{
    Flush();
    codes_ += lines;
    paragraphStart_ = codes_.size();
    emptyParagraphEnd_ = std::string::npos;
}

void RtfTextSink::PutLines(std::string_view lines, const Unmapped& replaced)
{
    Flush();
    unmapped_.Add(replaced, codes_.size());
    PutLines(lines);
}

std::string RtfTextSink::Finish()
{
    Flush();
    if (codes_.size() == emptyParagraphEnd_)
        codes_.resize(codes_.size() - 2);
    return std::move(codes_);
}

void RtfTextSink::Flush()
{
    FlushBytes();
    FlushUnicode();
}

void RtfTextSink::FlushUnicode()
{
    if (pendingUnicode_.isEmpty())
        return;
    AppendUnicodeAsCodes(pendingUnicode_, codes_, unmapped_);
    pendingUnicode_.clear();
}

void RtfTextSink::OpenConverter()
{
    iconv_t cd = iconv_open("UTF-16LE", codePage_.c_str());
    if (cd == kNoConverter)
        cd = iconv_open("UTF-16LE", "CP1252");  // an unknown code page
    if (cd == kNoConverter) {
        converterFailed_ = true;
        return;
    }
    converter_ = cd;
    converters_[codePage_] = cd;
}

// Converts the waiting code-page bytes; a byte the code page does not define becomes
// U+FFFD, which the incoming mapping reports as "?".
void RtfTextSink::FlushBytes()
{
    if (pendingBytes_.empty())
        return;
    if (!converter_ && !converterFailed_)
        OpenConverter();
    if (converterFailed_) {  // no code pages at all in this C library: read them as Latin-1
        for (char b : pendingBytes_)
            pendingUnicode_.append(QChar(static_cast<unsigned char>(b)));
        pendingBytes_.clear();
        return;
    }
    const auto cd = static_cast<iconv_t>(converter_);
    char* in = pendingBytes_.data();
    std::size_t inLeft = pendingBytes_.size();
    while (inLeft > 0) {
        unsigned char buffer[512];
        char* out = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const bool failed = iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1);
        const int error = errno;
        const auto produced = static_cast<std::size_t>(out - reinterpret_cast<char*>(buffer));
        for (std::size_t i = 0; i + 1 < produced; i += 2)
            pendingUnicode_.append(QChar(static_cast<char16_t>(buffer[i] | buffer[i + 1] << 8)));
        if (failed && error != E2BIG) {
            pendingUnicode_.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    pendingBytes_.clear();
}

}  // namespace gdx::fmt::detail
