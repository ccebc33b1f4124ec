// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/controls/unicode_names.h"

#include <QChar>
#include <QList>
#include <QLatin1StringView>
#include <algorithm>

namespace gdx::ui {

namespace {

// Turns code points into readable names from a sorted table, with rules and character kinds to
// fall back on. DescribeCodePoint tries Lookup, then RuleName, then KindOf, so it has something to
// say for whatever it is given. CharacterName relies on Lookup alone and gives up at the first
// code point without an entry. Table names are in capitals and both functions change them to
// sentence case. Lookup is a binary search, so the table must stay sorted by code point.
QLatin1StringView Lookup(char32_t codePoint)
{
    const detail::UnicodeName* begin = detail::kUnicodeNames;
    const detail::UnicodeName* end = begin + detail::kUnicodeNameCount;
    const auto* found = std::lower_bound(begin, end, codePoint,
        [](const detail::UnicodeName& entry, char32_t c) { return entry.codePoint < c; });
    // lower_bound stops at the first entry not below the code point, which may be the end or a
    // later character, so equality is checked as well.
    if (found == end || found->codePoint != codePoint)
        return {};
    return QLatin1StringView(found->name);
}

// The names the Unicode Character Database gives by rule rather than one by one.
QString RuleName(char32_t c)
{
    struct Range {
        char32_t first, last;
        const char* prefix;
    };
    // clang-format off
    static constexpr Range ideographs[] = {
        {0x3400, 0x4DBF, "CJK UNIFIED IDEOGRAPH-"},      {0x4E00, 0x9FFF, "CJK UNIFIED IDEOGRAPH-"},
        {0x20000, 0x2A6DF, "CJK UNIFIED IDEOGRAPH-"},    {0x2A700, 0x2EE5F, "CJK UNIFIED IDEOGRAPH-"},
        {0x30000, 0x323AF, "CJK UNIFIED IDEOGRAPH-"},    {0xF900, 0xFAD9, "CJK COMPATIBILITY IDEOGRAPH-"},
        {0x2F800, 0x2FA1D, "CJK COMPATIBILITY IDEOGRAPH-"},
    };
    // clang-format on
    for (const Range& r : ideographs)
        if (c >= r.first && c <= r.last)
            return QLatin1StringView(r.prefix) + QString::number(uint(c), 16).toUpper();
    // Hangul syllables are named after their three letters (Unicode chapter 3.12).
    constexpr char32_t SBase = 0xAC00, LCount = 19, VCount = 21, TCount = 28;
    // 19 * 21 * 28 = 11172 syllables, so the last one is U+D7A3.
    if (c >= SBase && c < SBase + LCount * VCount * TCount) {
        static const char* const lead[] = {"G", "GG", "N", "D", "DD", "R", "M", "B", "BB", "S", "SS", "", "J",
            "JJ", "C", "K", "T", "P", "H"};
        static const char* const vowel[] = {"A", "AE", "YA", "YAE", "EO", "E", "YEO", "YE", "O", "WA", "WAE",
            "OE", "YO", "U", "WEO", "WE", "WI", "YU", "EU", "YI", "I"};
        static const char* const tail[] = {"", "G", "GG", "GS", "N", "NJ", "NH", "D", "L", "LG", "LM", "LB",
            "LS", "LT", "LP", "LH", "M", "B", "BS", "S", "SS", "NG", "J", "C", "K", "T", "P", "H"};
        // The tail changes fastest, then the vowel, then the lead. For U+D55C, s is 10588: 10588 /
        // 588 = 18 gives "H", the remainder 4 / 28 = 0 gives "A", and 10588 % 28 = 4 gives "N", so
        // the name ends in "HAN".
        const char32_t s = c - SBase;
        return QLatin1StringView("HANGUL SYLLABLE ") + QLatin1StringView(lead[s / (VCount * TCount)]) +
            QLatin1StringView(vowel[(s % (VCount * TCount)) / TCount]) + QLatin1StringView(tail[s % TCount]);
    }
    return {};
}

// What kind of character an unnamed one is, from Qt's own character properties.
QString KindOf(char32_t c)
{
    if (QChar::isLetter(c))
        return QStringLiteral("(a letter)");
    if (QChar::isMark(c))
        return QStringLiteral("(an accent or mark)");
    if (QChar::isDigit(c) || QChar::isNumber(c))
        return QStringLiteral("(a number)");
    if (QChar::isPunct(c))
        return QStringLiteral("(punctuation)");
    if (QChar::isSymbol(c))
        return QStringLiteral("(a symbol)");
    // isSpace also takes tabs and line ends, which are control characters and would otherwise fall
    // to the last answer.
    if (QChar::isSpace(c))
        return QStringLiteral("(a space)");
    return QStringLiteral("(not a character that shows)");
}

}  // namespace

QString DescribeCodePoint(char32_t codePoint)
{
    // The width is a minimum filled with zeros: 0x41 gives "U+0041", and a six-digit code is not
    // cut.
    const QString code =
        QStringLiteral("U+%1").arg(uint(codePoint), codePoint > 0xFFFF ? 5 : 4, 16, QChar(u'0')).toUpper();
    QString name = QString(Lookup(codePoint));
    if (name.isEmpty())
        name = RuleName(codePoint);
    if (name.isEmpty())
        return code + u' ' + KindOf(codePoint);
    // Sentence case like the screen reader's names; a rule name keeps its code in capitals.
    const qsizetype hyphen = name.lastIndexOf(u'-');
    // A hyphen alone does not mark a rule name, since listed names can contain one too. In "CJK
    // UNIFIED IDEOGRAPH-5C71" the hyphen is at 21: what stands before it is lowered, "-5C71" is
    // kept, and the first three letters are then put back in capitals.
    const bool ruleName = codePoint >= 0x3400 && hyphen > 0 && name.startsWith(QLatin1StringView("CJK"));
    QString shown = ruleName ? name.left(hyphen).toLower() + name.mid(hyphen) : name.toLower();
    if (ruleName)
        shown.replace(0, 3, QStringLiteral("CJK"));
    else
        shown[0] = shown[0].toUpper();
    return code + u' ' + shown;
}

QString CharacterName(QStringView character)
{
    static const QLatin1StringView combining("COMBINING ");
    QString name;
    for (const char32_t codePoint : character.toUcs4()) {
        QLatin1StringView part = Lookup(codePoint);
        // One unknown code point empties the whole answer, so a partial name is not read out as if
        // it were complete.
        if (part.isEmpty())
            return {};
        // A mark after a letter reads as part of it: "x with overline", not two characters.
        if (!name.isEmpty() && QChar::isMark(codePoint)) {
            // For x and U+0305 the second name loses "COMBINING ", giving "latin small letter x
            // with overline". A mark that comes first has no letter to join and keeps the word.
            if (part.startsWith(combining))
                part = part.sliced(combining.size());
            name += QLatin1StringView(" with ");
        } else if (!name.isEmpty()) {
            name += QLatin1StringView(", ");
        }
        name += QString(part).toLower();
    }
    // Empty input leaves no first letter to raise.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

}  // namespace gdx::ui
