// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringView>
#include <cstddef>

namespace gdx::ui {

// What a screen reader says for one character: its Unicode name in sentence case
// ("Greek small letter alpha"), a combining mark joined to its letter with "with"
// ("Latin small letter x with overline"). Empty when a character is not in the table,
// which holds the characters the palette shows.
QString CharacterName(QStringView character);

// One character for a message that must be readable without a font that has it: its code
// and its name when known ("U+5C71 CJK unified ideograph-5C71", "U+221A Square root"), else
// its kind ("U+2603 (a symbol)"). Names come from the palette's table and the ranges whose
// names follow a rule (the CJK ideographs and the Hangul syllables).
QString DescribeCodePoint(char32_t codePoint);

namespace detail {

struct UnicodeName {
    char32_t codePoint;
    const char* name;  // as the Unicode Character Database spells it, in capitals
};

// Sorted by code point; generated from the Unicode Character Database.
extern const UnicodeName kUnicodeNames[];
extern const std::size_t kUnicodeNameCount;

}  // namespace detail

}  // namespace gdx::ui
