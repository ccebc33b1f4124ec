// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Symbol fonts place their own pictures on the byte values of letters: a document that
// shows a Greek alpha in the Symbol font stores the byte of "a". These give the Unicode
// character each byte of such a font shows.
#include <cstdint>

namespace gdx::fmt {

enum class SymbolFont : std::uint8_t {
    None,
    Symbol,
    Wingdings,
    Other
};

// The kind of symbol font a font name (and whether the document marks it as a symbol
// character set) stands for.
SymbolFont SymbolFontNamed(const char* name, std::size_t size, bool symbolCharset);

// The character byte `byte` shows in `font` (not None). Word processors also write these
// bytes as U+F000 + byte, which is taken the same way. Characters of a font without a
// table, and pictures with no character in Unicode, give U+F000 + byte, a private-use
// character that the incoming mapping reports as not in the set.
char16_t SymbolFontChar(SymbolFont font, char16_t byte);

}  // namespace gdx::fmt
