// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/plain_text.h"

#include "formats/charset/charset_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdx::fmt {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A converted piece ends just after an LF and is at least this long, so that the Unicode
// path works on bounded pieces and no CR LF pair or combining sequence is ever split.
constexpr std::size_t kPieceSize = 64 * 1024;

bool AllAscii(const unsigned char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

// Where the first CR or LF from piece[i] on stands, or its size.
std::size_t NextLineEnd(std::string_view piece, std::size_t i)
{
    const std::size_t n = piece.size();
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece.data() + i));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (ends != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
    }
#endif
    while (i < n && piece[i] != '\r' && piece[i] != '\n')
        ++i;
    return i;
}

// Length of the valid UTF-8 sequence starting at p[i] (a byte >= 0x80), or 0. Overlong
// forms, surrogates and values above U+10FFFF are not valid.
std::size_t SequenceLength(const unsigned char* p, std::size_t i, std::size_t n)
{
    const unsigned char b = p[i];
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0;
        if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;
        if (b == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi)
        return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
    return len;
}

// Where the first byte that is not valid UTF-8 stands, or npos.
std::size_t FirstInvalidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && AllAscii(p + i, 8)) {
            i += 8;
            continue;
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = SequenceLength(p, i, n);
        if (len == 0)
            return i;
        i += len;
    }
    return std::string_view::npos;
}

// The number of the line that holds bytes[offset]: CR LF, LF and CR each end a line.
std::size_t LineOf(std::string_view bytes, std::size_t offset)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// ASCII text, or bytes taken as calculator codes: the bytes are their own codes, only line
// ends change.
void AppendWithCrLf(std::string_view piece, std::string& codes)
{
    const std::size_t n = piece.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t end = NextLineEnd(piece, i);
        codes.append(piece.substr(i, end - i));
        if (end == n)
            return;
        codes += "\r\n";
        i = end + 1;
        if (piece[end] == '\r' && i < n && piece[i] == '\n')
            ++i;
    }
}

void AppendUtf8(std::string_view text, std::string& codes, UnmappedTally& unmapped)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', std::min(start + kPieceSize, text.size()) - 1);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view piece = text.substr(start, end - start);
        if (AllAscii(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()))
            AppendWithCrLf(piece, codes);
        else
            AppendUnicodeAsCodes(
                QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), codes, unmapped);
        start = end;
    }
}

// ASCII bytes that become themselves both in an ASCII piece and through the Unicode path,
// and the line ends, which become CR LF in both.
const std::array<bool, 128>& AsciiAlike()
{
    static const std::array<bool, 128> alike = [] {
        std::array<bool, 128> table {};
        const std::int16_t* incoming = detail::IncomingTable();
        for (int c = 0; c < 128; ++c)
            table[c] = incoming[c] == c || c == '\r' || c == '\n';
        return table;
    }();
    return alike;
}

// The code point of the valid sequence at p[i] and its length.
char32_t CodePoint(const unsigned char* p, std::size_t i, std::size_t& length)
{
    const unsigned char b = p[i];
    if (b < 0xE0) {
        length = 2;
        return (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
    }
    if (b < 0xF0) {
        length = 3;
        return (char32_t(b & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
    }
    length = 4;
    return (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) | (char32_t(p[i + 2] & 0x3F) << 6) |
        (p[i + 3] & 0x3F);
}

// Whether the character at p[i] (or the end) leaves the one in front of it alone: nothing
// combines backwards with ASCII, and the character is valid UTF-8 that StandsAlone.
bool AloneAt(const unsigned char* p, std::size_t i, std::size_t n)
{
    if (i == n || p[i] < 0x80)
        return true;
    if (SequenceLength(p, i, n) == 0)
        return false;
    std::size_t length = 0;
    const char32_t c = CodePoint(p, i, length);
    return c < 0x10000 && StandsAlone(static_cast<char16_t>(c));
}

// The one code of each character below U+2100 that StandsAlone and is a character of the set,
// or -1 (a stand-in, "?", nothing, or not alone): most characters of a book beyond ASCII are
// settled by this one look.
const std::array<std::int16_t, 0x2100>& LoneCodes()
{
    static const std::array<std::int16_t, 0x2100> lone = [] {
        std::array<std::int16_t, 0x2100> codes {};
        const std::int16_t* incoming = detail::IncomingTable();
        for (std::size_t c = 0; c < codes.size(); ++c)
            codes[c] = c >= 0x80 && StandsAlone(static_cast<char16_t>(c)) ? incoming[c] : -1;
        return codes;
    }();
    return lone;
}

bool Printable(unsigned char b)
{
    return b >= 0x20 && b < 0x7F;
}

// The one pass over a part: whether it decodes alone and, when `Write`, its codes, written
// into the part's room as they are found. Printable ASCII, most of a book, is its own codes:
// it is copied sixteen bytes at a time, each block stored before it is looked at, as the
// bytes in front of its first other byte are kept whatever that byte turns out to be. Line
// ends are settled on the way; only the other characters leave the copying.
template <bool Write>
class PartPass {
public:
    PartPass(std::string_view bytes, DecodedPart* part)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), n_(bytes.size()), part_(part)
    {
    }

    bool Run()
    {
        // Every byte becomes two codes at most, but for a stand-in or a run through the
        // Unicode path, which make room of their own (see Put): room for that is made ahead.
        MakeRoom(2 * n_ + 16);
        while (i_ < n_) {
            CopyAscii();
            if (i_ == n_)
                break;
            if (const unsigned char b = p_[i_]; b < 0x80) {
                if (!AsciiAlike()[b])
                    return false;
                PutCode(static_cast<char>(b));
                ++i_;
            } else if (!Beyond()) {
                return false;
            }
        }
        if constexpr (Write)
            part_->length = length_;
        return true;
    }

private:
    // Copies the printable ASCII from i_ on, each line end as CR LF, and moves behind it. (In
    // locals: the members would be read again after every store, which may touch any memory.)
    void CopyAscii()
    {
        const unsigned char* const p = p_;
        const std::size_t n = n_;
        std::size_t i = i_, length = length_;
        char* const out = Write ? part_->room.data() : nullptr;
        // Where the line end at p[i] ends, CR LF for it written.
        const auto lineEnd = [&] {
            if constexpr (Write) {
                out[length] = '\r';
                out[length + 1] = '\n';
            }
            length += 2;
            i += p[i] == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
        };
#if defined(__SSE2__)
        // One more than a printable byte is 0x21 to 0x7F: the only values of a signed byte
        // that are 0x21 or more.
        const __m128i one = _mm_set1_epi8(1), least = _mm_set1_epi8(0x21);
        while (i + 16 <= n) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if constexpr (Write)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length), block);
            const int others = _mm_movemask_epi8(_mm_cmpgt_epi8(least, _mm_add_epi8(block, one)));
            if (others == 0) {
                i += 16;
                length += 16;
                continue;
            }
            const auto printable = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(others)));
            i += printable;
            length += printable;
            if (p[i] != '\r' && p[i] != '\n')
                break;
            lineEnd();
        }
#endif
        for (; i < n && (Printable(p[i]) || p[i] == '\r' || p[i] == '\n');) {
            if (!Printable(p[i])) {
                lineEnd();
                continue;
            }
            if constexpr (Write)
                out[length] = static_cast<char>(p[i]);
            ++i;
            ++length;
        }
        i_ = i;
        length_ = length;
    }

    // The character beyond ASCII at i_; false when it is not valid UTF-8 or the part holds a
    // control that does not decode alone.
    bool Beyond()
    {
        const std::size_t length = SequenceLength(p_, i_, n_);
        if (length == 0)
            return false;
        std::size_t unused = 0;
        const char32_t c = CodePoint(p_, i_, unused);
        if (c < lone_.size() && lone_[c] >= 0 && (i_ + length == n_ || p_[i_ + length] < 0x80)) {
            PutCode(static_cast<char>(lone_[c]));
            i_ = asciiFrom_ = i_ + length;
            return true;
        }
        if (c < 0x10000 && StandsAlone(static_cast<char16_t>(c)) && AloneAt(p_, i_ + length, n_)) {
            if constexpr (Write)
                Put(AloneCodes(static_cast<char16_t>(c), length_, tally_));
            i_ = asciiFrom_ = i_ + length;
            return true;
        }
        // The Unicode path, from the character in front, which a mark may combine with, to
        // an ASCII character other than a line feed that another ASCII character follows:
        // nothing on either side of that cut combines across it, and no CR LF is split.
        std::size_t start = i_;
        if (i_ > asciiFrom_ && p_[i_ - 1] != '\r' && p_[i_ - 1] != '\n') {
            --start;
            --length_;  // its code, the byte itself, is taken back
        }
        std::size_t end = i_ + length;
        while (end < n_ && (p_[end] >= 0x80 || p_[end] == '\n' || (end + 1 < n_ && p_[end + 1] >= 0x80))) {
            const std::size_t step = p_[end] >= 0x80 ? SequenceLength(p_, end, n_) : 1;
            if (step == 0 || (p_[end] < 0x80 && !AsciiAlike()[p_[end]]))
                return false;
            end += step;
        }
        if constexpr (Write) {
            const auto* run = reinterpret_cast<const char*>(p_ + start);
            Unmapped unmapped;
            UnmappedTally runTally(unmapped);
            std::string codes;
            AppendUnicodeAsCodes(
                QString::fromUtf8(run, static_cast<qsizetype>(end - start)), codes, runTally);
            tally_.Add(unmapped, length_);
            Put(codes);
        }
        i_ = asciiFrom_ = end;
        return true;
    }

    // One code for a byte or more, which the room made ahead holds.
    void PutCode(char code)
    {
        if constexpr (Write)
            part_->room[length_] = code;
        ++length_;
    }

    // Codes for the character at i_ or a run from there, and room for the rest made ahead again.
    void Put(std::string_view codes)
    {
        if constexpr (Write) {
            MakeRoom(codes.size() + 2 * (n_ - i_) + 16);
            if (!codes.empty())  // a character that gives none (a soft hyphen) has no bytes to copy
                std::memcpy(part_->room.data() + length_, codes.data(), codes.size());
        }
        length_ += codes.size();
    }

    [[gnu::always_inline]] void MakeRoom(std::size_t count)
    {
        if constexpr (Write) {
            if (part_->room.size() - length_ < count)
                Grow(count);
        }
    }

    void Grow(std::size_t count)
    {
        std::string& room = part_->room;
        room.resize(std::max(length_ + count, room.size() + room.size() / 2));
    }

    const unsigned char* p_;
    std::size_t n_;
    DecodedPart* part_;
    const std::array<std::int16_t, 0x2100>& lone_ = LoneCodes();
    std::size_t i_ = 0;
    std::size_t length_ = 0;     // of the codes written
    std::size_t asciiFrom_ = 0;  // where the ASCII in front of i_ starts
    Unmapped unused_;            // a pass that writes nothing reports nothing
    UnmappedTally tally_ {Write ? part_->unmapped : unused_};
};

}  // namespace

bool DecodesAlone(std::string_view bytes)
{
    return PartPass<false>(bytes, nullptr).Run();
}

bool DecodeUtf8Part(std::string_view bytes, bool textStart, DecodedPart& part)
{
    if (textStart && bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    part.unmapped = {};
    part.length = 0;
    return PartPass<true>(bytes, &part).Run();
}

DecodedText DecodePlainText(std::string_view bytes)
{
    DecodedText result;
    if (const std::size_t invalid = FirstInvalidUtf8(bytes); invalid != std::string_view::npos) {
        // Calculator codes: the bytes are kept, and the lines end as the editor's lines do.
        result.invalidLine = LineOf(bytes, invalid);
        result.codes.reserve(bytes.size() + bytes.size() / 32);
        AppendWithCrLf(bytes, result.codes);
        return result;
    }
    result.utf8 = true;
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    result.codes.reserve(bytes.size() + bytes.size() / 32);
    UnmappedTally unmapped(result.unmapped);
    AppendUtf8(bytes, result.codes, unmapped);
    return result;
}

std::size_t FirstNulLine(std::string_view codes)
{
    const std::size_t nul = codes.find('\0');
    return nul == std::string_view::npos ? 0 : LineOf(codes, nul);
}

}  // namespace gdx::fmt
