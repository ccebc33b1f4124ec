// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/rtf_writer.h"

#include "formats/charset/charset_table.h"

#include <cstdint>

namespace gdx::fmt {
namespace {

// Code page 1252 declared for readers that want one; the font is the calculator's, so a
// reader that ignores \u shows each code's glyph from the \'hh that follows it.
constexpr std::string_view kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                                     "{\\fonttbl{\\f0\\fnil\\fcharset0 Ti92Pluspc;}}\n"
                                     "\\pard\\plain\\f0 ";

void AppendHexEscape(std::string& out, std::uint8_t code)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
}

// Every UTF-16 unit of the code's form as \uN (signed 16-bit, as RTF has it), each with the
// code itself as the one fallback character that \uc1 announces.
void AppendUnicodeEscape(std::string& out, std::uint8_t code)
{
    const detail::CodeForm& form = detail::CodeForms()[code];
    for (std::uint8_t i = 0; i < form.size; ++i) {
        out += "\\u";
        out += std::to_string(static_cast<std::int16_t>(form.units[i]));
        AppendHexEscape(out, code);
    }
}

void AppendCode(std::string& out, std::uint8_t code)
{
    if (code == '\\' || code == '{' || code == '}') {
        out += '\\';
        out += static_cast<char>(code);
    } else if (code >= 0x20 && code < 0x7F) {
        out += static_cast<char>(code);
    } else if (detail::CodeForms()[code].units[0] < 0x20) {
        AppendHexEscape(out, code);
    } else {
        AppendUnicodeEscape(out, code);
    }
}

}  // namespace

std::string WriteRtf(std::string_view codes)
{
    std::string out(kHeader);
    out.reserve(kHeader.size() + codes.size() + codes.size() / 4 + 16);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == '\r' && i + 1 < codes.size() && codes[i + 1] == '\n') {
            out += "\\par\n";
            ++i;
        } else {
            AppendCode(out, static_cast<std::uint8_t>(codes[i]));
        }
    }
    // A text that ends with a line break has an empty last line. Word processors treat a
    // final \par as closing the last paragraph, not as opening a new one, so the empty line
    // needs a paragraph of its own, which the reader drops again.
    if (codes.ends_with("\r\n"))
        out += "\\par\n";
    out += "}\n";
    return out;
}

}  // namespace gdx::fmt
