// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding and replacing in calculator text. The search runs on the codes themselves, so that
// a character is found exactly as the calculator holds it (a barred x is one character, not
// an x with a mark), and case and word rules follow the calculator's own letters.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::ui {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
};

struct TextMatch {
    std::size_t start = 0;  // code offset
    std::size_t length = 0;
    bool wrapped = false;  // found only after passing the end (or the start) of the text
    std::size_t End() const { return start + length; }
};

// The lower-case partner of a code, where the calculator has one; otherwise the code.
std::uint8_t FoldCase(std::uint8_t code);
// Whether a code is part of a word: a letter or a decimal digit of the set, or an underscore.
bool IsWordCode(std::uint8_t code);

// One pattern, searched for in any number of texts in time linear in the text's length.
class TextSearch {
public:
    TextSearch(std::string_view pattern, SearchOptions options);

    bool Empty() const { return pattern_.empty(); }

    // The first match starting at or after `from`; failing that, the first in the text.
    std::optional<TextMatch> Next(std::string_view text, std::size_t from) const;
    // The last match ending at or before `before`; failing that, the last in the text.
    std::optional<TextMatch> Previous(std::string_view text, std::size_t before) const;
    // Whether [start, start + length) of the text is a match.
    bool IsMatchAt(std::string_view text, std::size_t start, std::size_t length) const;
    // Every match from the start, none overlapping an earlier one: what Replace All replaces.
    std::vector<TextMatch> AllMatches(std::string_view text) const;

private:
    // Calls `found(start)` for every match starting in [from, to) (overlapping ones too), in
    // order, until it returns false.
    template <typename Found>
    void Scan(std::string_view text, std::size_t from, std::size_t to, Found&& found) const;
    bool Bounded(std::string_view text, std::size_t start) const;

    std::string pattern_;              // case-folded unless case matters
    std::vector<std::size_t> border_;  // longest proper border of each prefix
    SearchOptions options_;
};

// Where code offset `offset` stands in the editor, whose display shows a CR LF pair as one
// line break and every other code as its one or two UTF-16 units.
int DisplayPosition(std::string_view codes, std::size_t offset);
// The same for many offsets in ascending order, in one pass.
std::vector<int> DisplayPositions(std::string_view codes, const std::vector<std::size_t>& offsets);
// The code offset in front of editor position `position` (the inverse of DisplayPosition).
std::size_t CodeOffset(std::string_view codes, int position);

}  // namespace gdx::ui
