// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/byte_shortcuts.h"

#include "formats/charset/charset.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdx::cli {

namespace {

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

}  // namespace

const ByteTable& AsciiSameAsCode()
{
    static const ByteTable table = [] {
        ByteTable same {};
        // Controls too: a text of NULs, say, needs no decoding either.
        for (int c = 0x00; c < 0x7F; ++c) {
            const QString unicode(QChar {static_cast<char16_t>(c)});
            same[c] = fmt::CodeToUnicode(static_cast<std::uint8_t>(c)) == unicode &&
                fmt::UnicodeToCodes(unicode).codes == std::string(1, static_cast<char>(c));
        }
        return same;
    }();
    return table;
}

const Utf8Forms& CodeUtf8()
{
    static const Utf8Forms table = [] {
        Utf8Forms forms;
        for (int c = 0; c < 256; ++c) {
            const std::string code(1, static_cast<char>(c));
            const QByteArray utf8 = fmt::CodesToUnicode(code).toUtf8();
            forms.form[c] = std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            forms.plain[c] = forms.form[c] == code;
            std::copy_n(forms.form[c].begin(), std::min(forms.form[c].size(), forms.padded[c].size()),
                forms.padded[c].begin());
        }
        forms.printablePlain = forms.plain['\r'] && forms.plain['\n'];
        for (int c = 0x20; c < 0x7F; ++c)
            forms.printablePlain = forms.printablePlain && forms.plain[c];
        return forms;
    }();
    return table;
}

namespace {

#if defined(__SSE2__)
// The bytes of the sixteen at `at` that are neither printable ASCII, CR nor LF, one bit each.
unsigned OtherThanPrintable(const char* at)
{
    // One more than a printable byte is 0x21 to 0x7F: the only values of a signed byte that
    // are 0x21 or more (as in PrintableOrLineEnds).
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i outside = _mm_cmpgt_epi8(_mm_set1_epi8(0x21), _mm_add_epi8(block, _mm_set1_epi8(1)));
    const __m128i lineEnd =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(lineEnd, outside)));
}
#endif

}  // namespace

namespace {

// Where the run of codes from `from` that are their own UTF-8 ends. When `to` is given, the run
// is copied there on the way, and up to sixteen bytes behind it may be written too.
[[gnu::always_inline]] inline std::size_t PlainRun(
    const Utf8Forms& utf8, std::string_view codes, std::size_t from, char* to)
{
    std::size_t run = from;
#if defined(__SSE2__)
    // Only the bytes the quick look cannot settle are looked up. A block is stored before it
    // is looked at: what stands behind the run's end is written over later.
    if (utf8.printablePlain) {
        for (; run + 16 <= codes.size(); run += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes.data() + run));
            if (to)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (run - from)), block);
            for (unsigned others = OtherThanPrintable(codes.data() + run); others != 0;
                 others &= others - 1) {
                const std::size_t at = run + static_cast<std::size_t>(__builtin_ctz(others));
                if (!utf8.plain[Byte(codes[at])])
                    return at;
            }
        }
    }
#endif
    for (; run < codes.size() && utf8.plain[Byte(codes[run])]; ++run) {
        if (to)
            to[run - from] = codes[run];
    }
    return run;
}

}  // namespace

std::size_t PlainUtf8Run(std::string_view codes, std::size_t from)
{
    return PlainRun(CodeUtf8(), codes, from, nullptr);
}

void AppendUtf8(std::string_view codes, std::string& out, std::size_t& length)
{
    const Utf8Forms& utf8 = CodeUtf8();
    std::size_t i = 0;
    while (i < codes.size()) {
        // A plain run is as long as its codes, and one other code's form follows it.
        const std::size_t needed = length + (codes.size() - i) + 16 + sizeof utf8.padded[0];
        if (out.size() < needed)
            out.resize(std::max(needed, 2 * out.size()));
        const std::size_t run = PlainRun(utf8, codes, i, out.data() + length);
        length += run - i;
        if (run == codes.size())
            return;
        const unsigned char code = Byte(codes[run]);
        std::memcpy(out.data() + length, utf8.padded[code].data(), sizeof utf8.padded[code]);
        length += utf8.form[code].size();
        i = run + 1;
    }
}

PlainAscii::PlainAscii() : accepted_(AsciiSameAsCode())
{
    for (int c = 0x20; c < 0x7F; ++c)
        printable_ = printable_ && accepted_[c];
    accepted_['\r'] = accepted_['\n'] = true;
}

bool PlainAscii::Holds(std::string_view bytes) const
{
    // The quick look settles printable text; anything else is looked at byte by byte.
    return (printable_ && PrintableOrLineEnds(bytes)) || BytesAccepted(bytes);
}

bool PlainAscii::BytesAccepted(std::string_view part) const
{
    for (char c : part)
        if (!accepted_[Byte(c)])
            return false;
    return true;
}

bool PrintableOrLineEnds(std::string_view bytes)
{
    const auto accepted = [](char c) { return (c >= 0x20 && c <= 0x7E) || c == '\r' || c == '\n'; };
    std::size_t i = 0;
#if defined(__SSE2__)
    // One more than a printable byte is 0x21 to 0x7F: the only values of a signed byte that
    // are 0x21 or more. Of the rest, only CR and LF are let through.
    const __m128i one = _mm_set1_epi8(1), least = _mm_set1_epi8(0x21);
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const __m128i outside = _mm_cmpgt_epi8(least, _mm_add_epi8(block, one));
        const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf));
        if (_mm_movemask_epi8(_mm_andnot_si128(lineEnd, outside)) != 0)
            return false;
    }
#endif
    for (; i < bytes.size(); ++i)
        if (!accepted(bytes[i]))
            return false;
    return true;
}

std::size_t CountLineEnds(std::string_view bytes)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        count += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    return count;
}

void AsciiToCodes(std::string_view bytes, std::string& codes)
{
    codes.clear();
    codes.reserve(bytes.size() + bytes.size() / 16);
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);  // without its LF
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        // Lone CRs inside the line end lines too; a CR right before the LF is part of it.
        for (std::size_t cr; (cr = line.find('\r')) != std::string_view::npos;) {
            codes.append(line.substr(0, cr));
            line.remove_prefix(cr + 1);
            if (!line.empty() || lf == std::string_view::npos)
                codes += "\r\n";
        }
        codes.append(line);
        if (lf != std::string_view::npos)
            codes += "\r\n";
    }
}

}  // namespace gdx::cli
