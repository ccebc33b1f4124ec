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

// Where the first byte from p[i] on that is not ASCII stands, or n: sixteen bytes at a time
// where the processor allows, as books are mostly ASCII between their other characters.
std::size_t NextNonAscii(const unsigned char* p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (high != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
#endif
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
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

// Whether eight bytes are printable ASCII other than DEL.
bool PrintableWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const std::uint64_t belowSpace = (word - 0x20 * ones) & ~word & highs;
    const std::uint64_t del = word ^ (0x7F * ones);
    const std::uint64_t isDel = (del - ones) & ~del & highs;
    return ((word & highs) | belowSpace | isDel) == 0;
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

bool AloneAt(const unsigned char* p, std::size_t i, std::size_t n)
{
    if (i == n || p[i] < 0x80)
        return true;  // ASCII or the end: nothing combines backwards
    std::size_t length = 0;
    const char32_t c = CodePoint(p, i, length);
    return c < 0x10000 && StandsAlone(static_cast<char16_t>(c));
}

}  // namespace

bool DecodesAlone(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const std::array<bool, 128>& alike = AsciiAlike();
    // Controls keep their number, so every ASCII byte is usually alike.
    static const bool allAlike = std::all_of(alike.begin(), alike.end(), [](bool same) { return same; });
    std::size_t i = 0;
    while (i < n) {
        if (allAlike) {
            i = NextNonAscii(p, i, n);
            if (i == n)
                break;
        } else if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (PrintableWord(word)) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            if (!alike[p[i]])
                return false;
            ++i;
            continue;
        }
        const std::size_t len = SequenceLength(p, i, n);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

DecodedText DecodeUtf8Part(std::string_view bytes, bool textStart, std::string room)
{
    DecodedText result;
    result.utf8 = true;
    result.codes = std::move(room);
    result.codes.clear();
    if (textStart && bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string& codes = result.codes;
    codes.reserve(n + n / 32);
    UnmappedTally unmapped(result.unmapped);
    std::size_t pending = 0;  // where the ASCII not yet appended starts
    std::size_t i = 0;
    while (i < n) {
        i = NextNonAscii(p, i, n);
        if (i == n)
            break;
        std::size_t length = 0;
        const char32_t c = CodePoint(p, i, length);
        if (c < 0x10000 && StandsAlone(static_cast<char16_t>(c)) && AloneAt(p, i + length, n)) {
            AppendWithCrLf(bytes.substr(pending, i - pending), codes);
            AppendAloneAsCode(static_cast<char16_t>(c), codes, unmapped);
            i = pending = i + length;
            continue;
        }
        // The Unicode path, from the character in front, which a mark may combine with, to
        // an ASCII character other than a line feed that another ASCII character follows:
        // nothing on either side of that cut combines across it, and no CR LF is split.
        std::size_t start = i;
        if (i > pending && p[i - 1] != '\r' && p[i - 1] != '\n')
            --start;
        std::size_t end = i + length;
        while (end < n && (p[end] >= 0x80 || p[end] == '\n' || (end + 1 < n && p[end + 1] >= 0x80)))
            end += p[end] >= 0x80 ? SequenceLength(p, end, n) : 1;
        AppendWithCrLf(bytes.substr(pending, start - pending), codes);
        const std::string_view run = bytes.substr(start, end - start);
        AppendUnicodeAsCodes(
            QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size())), codes, unmapped);
        i = pending = end;
    }
    AppendWithCrLf(bytes.substr(pending), codes);
    return result;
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
