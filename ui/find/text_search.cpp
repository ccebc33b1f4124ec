// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/text_search.h"

#include "formats/charset/charset.h"

#include <QString>

#include <algorithm>
#include <array>
#include <utility>

namespace gdx::ui {

namespace {

struct CodeClasses {
    std::array<std::uint8_t, 256> fold {};
    std::array<bool, 256> word {};
    std::array<std::uint8_t, 256> shownUnits {};  // UTF-16 units each code shows as
};

// The lower-case partner of a code only where its Unicode lower case maps back to exactly
// one code of the set: the set has no capital for the micro sign or y with diaeresis, so
// those stand alone, whatever Unicode would fold them to.
std::uint8_t LowerPartner(std::uint8_t code, const QString& form)
{
    const QString lower = form.toLower();
    if (lower == form)
        return code;
    const fmt::Incoming back = fmt::UnicodeToCodes(lower);
    if (!back.unmapped.empty() || back.unmapped.standInCount != 0 || back.codes.size() != 1)
        return code;
    return std::uint8_t(back.codes[0]);
}

CodeClasses BuildClasses()
{
    CodeClasses classes;
    for (int c = 0; c < 256; ++c) {
        const auto code = std::uint8_t(c);
        const QString form = fmt::CodeToUnicode(code);
        classes.fold[code] = code;
        classes.shownUnits[code] = std::uint8_t(fmt::CodesToDisplay(std::string(1, char(c))).size());
        if (c < 32 || form.isEmpty())
            continue;
        const char32_t first = form.toUcs4().value(0);
        // Superscript figures stand beside a word ("x²" is x squared), not inside one.
        classes.word[code] = QChar::isLetter(first) || QChar::isDigit(first) || first == U'_';
        classes.fold[code] = LowerPartner(code, form);
    }
    return classes;
}

const CodeClasses& Classes()
{
    static const CodeClasses classes = BuildClasses();
    return classes;
}

std::uint8_t At(std::string_view text, std::size_t i)
{
    return std::uint8_t(text[i]);
}

bool IsLineBreakPair(std::string_view text, std::size_t i)
{
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
}

}  // namespace

std::uint8_t FoldCase(std::uint8_t code)
{
    return Classes().fold[code];
}

bool IsWordCode(std::uint8_t code)
{
    return Classes().word[code];
}

TextSearch::TextSearch(std::string_view pattern, SearchOptions options)
    : pattern_(pattern), border_(pattern.size(), 0), options_(options)
{
    if (!options_.matchCase)
        for (char& c : pattern_)
            c = char(FoldCase(std::uint8_t(c)));
    // Knuth-Morris-Pratt: after a mismatch the scan never steps back in the text.
    for (std::size_t i = 1, k = 0; i < pattern_.size(); ++i) {
        while (k > 0 && pattern_[i] != pattern_[k])
            k = border_[k - 1];
        if (pattern_[i] == pattern_[k])
            ++k;
        border_[i] = k;
    }
}

// A match may not split a line break, and with whole words it may not start or end inside
// a word. Only an edge that is itself part of a word needs a word boundary there, so that
// ", and" still finds the comma after a word.
bool TextSearch::Bounded(std::string_view text, std::size_t start) const
{
    const std::size_t end = start + pattern_.size();
    if ((start > 0 && IsLineBreakPair(text, start - 1)) || IsLineBreakPair(text, end - 1))
        return false;
    if (!options_.wholeWords)
        return true;
    const bool startsWord = IsWordCode(At(text, start));
    const bool endsWord = IsWordCode(At(text, end - 1));
    if (startsWord && start > 0 && IsWordCode(At(text, start - 1)))
        return false;
    return !(endsWord && end < text.size() && IsWordCode(At(text, end)));
}

template <typename Found>
void TextSearch::Scan(std::string_view text, std::size_t from, std::size_t to, Found&& found) const
{
    const std::size_t m = pattern_.size();
    if (m == 0 || to <= from)
        return;
    const std::size_t stop = std::min(text.size(), to + m - 1);
    const auto& fold = Classes().fold;
    std::size_t k = 0;
    for (std::size_t i = from; i < stop; ++i) {
        const char c = options_.matchCase ? text[i] : char(fold[At(text, i)]);
        while (k > 0 && c != pattern_[k])
            k = border_[k - 1];
        if (c == pattern_[k])
            ++k;
        if (k == m) {
            const std::size_t start = i + 1 - m;
            if (Bounded(text, start) && !found(start))
                return;
            k = border_[k - 1];
        }
    }
}

std::optional<TextMatch> TextSearch::Next(std::string_view text, std::size_t from) const
{
    std::optional<TextMatch> match;
    const auto take = [&](std::size_t start) {
        match = TextMatch {start, pattern_.size(), false};
        return false;
    };
    Scan(text, from, text.size(), take);
    if (!match) {
        Scan(text, 0, std::min(from, text.size()), take);
        if (match)
            match->wrapped = true;
    }
    return match;
}

std::optional<TextMatch> TextSearch::Previous(std::string_view text, std::size_t before) const
{
    std::optional<TextMatch> match;
    const auto keep = [&](std::size_t start) {
        match = TextMatch {start, pattern_.size(), false};
        return true;
    };
    before = std::min(before, text.size());
    if (before >= pattern_.size())
        Scan(text, 0, before + 1 - pattern_.size(), keep);
    if (!match) {
        Scan(text, 0, text.size(), keep);
        if (match)
            match->wrapped = true;
    }
    return match;
}

bool TextSearch::IsMatchAt(std::string_view text, std::size_t start, std::size_t length) const
{
    if (length != pattern_.size() || length == 0 || start > text.size() || text.size() - start < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t c = At(text, start + i);
        if (char(options_.matchCase ? c : FoldCase(c)) != pattern_[i])
            return false;
    }
    return Bounded(text, start);
}

std::vector<TextMatch> TextSearch::AllMatches(std::string_view text) const
{
    std::vector<TextMatch> matches;
    Scan(text, 0, text.size(), [&](std::size_t start) {
        if (matches.empty() || start >= matches.back().End())
            matches.push_back({start, pattern_.size(), false});
        return true;
    });
    return matches;
}

namespace {

// Walks the codes beside their editor positions until `reached(offset, position)`; returns
// where it stopped. A line break pair is passed as one.
template <typename Reached>
std::pair<std::size_t, int> WalkDisplay(std::string_view codes, Reached&& reached)
{
    const auto& units = Classes().shownUnits;
    std::size_t offset = 0;
    int position = 0;
    while (offset < codes.size() && !reached(offset, position)) {
        if (IsLineBreakPair(codes, offset)) {
            offset += 2;
            position += 1;
        } else {
            position += units[At(codes, offset++)];
        }
    }
    return {offset, position};
}

}  // namespace

int DisplayPosition(std::string_view codes, std::size_t offset)
{
    return WalkDisplay(codes, [offset](std::size_t at, int) { return at >= offset; }).second;
}

std::vector<int> DisplayPositions(std::string_view codes, const std::vector<std::size_t>& offsets)
{
    std::vector<int> positions;
    positions.reserve(offsets.size());
    const int end = WalkDisplay(codes, [&](std::size_t at, int position) {
        while (positions.size() < offsets.size() && offsets[positions.size()] <= at)
            positions.push_back(position);
        return positions.size() == offsets.size();
    }).second;
    positions.resize(offsets.size(), end);  // offsets at the end of the text
    return positions;
}

std::size_t CodeOffset(std::string_view codes, int position)
{
    return WalkDisplay(codes, [position](std::size_t, int at) { return at >= position; }).first;
}

}  // namespace gdx::ui
