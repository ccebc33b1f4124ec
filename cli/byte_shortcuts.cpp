// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/byte_shortcuts.h"

#include "formats/charset.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <cstring>

namespace gdx::cli {

namespace {

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// True when some byte of the 8 in `word` is below 0x20 or above 0x7E.
bool HasNonPrintable(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const std::uint64_t below = (word - ones * 0x20) & ~word & highs;
    const std::uint64_t above = ((word + ones * (0x7F - 0x7E)) | word) & highs;
    return (below | above) != 0;
}

}  // namespace

const ByteTable& AsciiSameAsCode()
{
    static const ByteTable table = [] {
        ByteTable same{};
        // Controls too: a text of NULs, say, needs no decoding either.
        for (int c = 0x00; c < 0x7F; ++c) {
            const QString unicode(QChar{static_cast<char16_t>(c)});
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
        }
        return forms;
    }();
    return table;
}

void AppendUtf8(std::string_view codes, std::string& out)
{
    const Utf8Forms& utf8 = CodeUtf8();
    std::size_t i = 0;
    while (i < codes.size()) {
        std::size_t run = i;
        while (run < codes.size() && utf8.plain[Byte(codes[run])])
            ++run;
        out.append(codes.substr(i, run - i));
        if (run < codes.size())
            out += utf8.form[Byte(codes[run++])];
        i = run;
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
    // Eight bytes at a time; only words holding a line end or a stranger are looked at closely.
    std::size_t i = 0;
    for (; printable_ && i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (HasNonPrintable(word) && !BytesAccepted(bytes.substr(i, 8)))
            return false;
    }
    return BytesAccepted(bytes.substr(i));
}

bool PlainAscii::BytesAccepted(std::string_view part) const
{
    for (char c : part)
        if (!accepted_[Byte(c)])
            return false;
    return true;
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
