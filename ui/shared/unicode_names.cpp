// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/unicode_names.h"

#include <QChar>
#include <QList>
#include <QLatin1StringView>
#include <algorithm>

namespace gdx::ui {

namespace {

// Builds a readable name for a character of one or more code points by looking each up in a table
// and joining the lower-cased parts. The binary search needs the table in ascending code point
// order. A code point that is not found gives an empty view, and that empties the whole name.
QLatin1StringView Lookup(char32_t codePoint)
{
    const detail::UnicodeName* begin = detail::kUnicodeNames;
    const detail::UnicodeName* end = begin + detail::kUnicodeNameCount;
    const auto* found = std::lower_bound(begin, end, codePoint,
                                         [](const detail::UnicodeName& entry, char32_t c) {
                                             return entry.codePoint < c;
                                         });
    if (found == end || found->codePoint != codePoint)
        return {};
    return QLatin1StringView(found->name);
}

}  // namespace

QString CharacterName(QStringView character)
{
    static const QLatin1StringView combining("COMBINING ");
    QString name;
    for (const char32_t codePoint : character.toUcs4()) {
        QLatin1StringView part = Lookup(codePoint);
        if (part.isEmpty())
            return {};
        // A mark after a letter reads as part of it: "x with overline", not two characters.
        if (!name.isEmpty() && QChar::isMark(codePoint)) {
            // Entries "LATIN SMALL LETTER X" and "COMBINING OVERLINE" give "Latin small letter x
            // with overline"; a mark that comes first keeps its prefix.
            if (part.startsWith(combining))
                part = part.sliced(combining.size());
            name += QLatin1StringView(" with ");
        } else if (!name.isEmpty()) {
            name += QLatin1StringView(", ");
        }
        name += QString(part).toLower();
    }
    // Empty input skips the loop, leaving no first letter to index.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

}  // namespace gdx::ui
