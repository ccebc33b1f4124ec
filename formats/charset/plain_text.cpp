// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/plain_text.h"

#include <cstdint>
#include <cstring>

namespace gdx::fmt {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A converted piece ends just after an LF and is at least this long, so that the Unicode
// path works on bounded pieces and no CR LF pair or combining sequence is ever split.
constexpr std::size_t kPieceSize = 64 * 1024;

bool AllAscii(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80) return false;
    return true;
}

// Length of the valid UTF-8 sequence starting at p[i] (a byte >= 0x80), or 0. Overlong
// forms, surrogates and values above U+10FFFF are not valid.
std::size_t SequenceLength(const unsigned char* p, std::size_t i, std::size_t n) {
    const unsigned char b = p[i];
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; if (b == 0xE0) lo = 0xA0; if (b == 0xED) hi = 0x9F; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; if (b == 0xF0) lo = 0x90; if (b == 0xF4) hi = 0x8F; }
    else return 0;
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((p[i + k] & 0xC0) != 0x80) return 0;
    return len;
}

// Where the first byte that is not valid UTF-8 stands, or npos.
std::size_t FirstInvalidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && AllAscii(p + i, 8)) { i += 8; continue; }
        if (p[i] < 0x80) { ++i; continue; }
        const std::size_t len = SequenceLength(p, i, n);
        if (len == 0) return i;
        i += len;
    }
    return std::string_view::npos;
}

// The number of the line that holds bytes[offset]: CR LF, LF and CR each end a line.
std::size_t LineOf(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// ASCII text, or bytes taken as calculator codes: the bytes are their own codes, only line
// ends change.
void AppendWithCrLf(std::string_view piece, std::string& codes) {
    const std::size_t n = piece.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t end = i;
        while (end < n && piece[end] != '\r' && piece[end] != '\n') ++end;
        codes.append(piece.substr(i, end - i));
        if (end == n) return;
        codes += "\r\n";
        i = end + 1;
        if (piece[end] == '\r' && i < n && piece[i] == '\n') ++i;
    }
}

void AppendUtf8(std::string_view text, std::string& codes, UnmappedTally& unmapped) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', std::min(start + kPieceSize, text.size()) - 1);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view piece = text.substr(start, end - start);
        if (AllAscii(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()))
            AppendWithCrLf(piece, codes);
        else
            AppendUnicodeAsCodes(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())),
                                 codes, unmapped);
        start = end;
    }
}

}  // namespace

DecodedText DecodePlainText(std::string_view bytes) {
    DecodedText result;
    if (const std::size_t invalid = FirstInvalidUtf8(bytes); invalid != std::string_view::npos) {
        // Calculator codes: the bytes are kept, and the lines end as the editor's lines do.
        result.invalidLine = LineOf(bytes, invalid);
        result.codes.reserve(bytes.size() + bytes.size() / 32);
        AppendWithCrLf(bytes, result.codes);
        return result;
    }
    result.utf8 = true;
    if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    result.codes.reserve(bytes.size() + bytes.size() / 32);
    UnmappedTally unmapped(result.unmapped);
    AppendUtf8(bytes, result.codes, unmapped);
    return result;
}

std::size_t FirstNulLine(std::string_view codes) {
    const std::size_t nul = codes.find('\0');
    return nul == std::string_view::npos ? 0 : LineOf(codes, nul);
}

}  // namespace gdx::fmt
