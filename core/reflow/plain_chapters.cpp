// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reflow/plain_chapters.h"

#include "core/commands/command_insertion.h"
#include "core/reflow/text_lines.h"

#include <algorithm>
#include <array>

namespace gdx {

namespace {

// Longer lines are sentences, not headings.
constexpr std::size_t kLongestHeading = 80;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// "CHAPTER" or "Chapter", not "chapter" nor "cHAPTER".
bool IsKeyword(std::string_view word)
{
    static constexpr std::array<std::string_view, 3> keywords = {"chapter", "book", "part"};
    if (word.empty() || word[0] < 'A' || word[0] > 'Z')
        return false;
    const bool capitals = std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool capital =
        std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return (capitals || capital) && std::any_of(keywords.begin(), keywords.end(), [&](std::string_view k) {
        return EqualsIgnoringCase(word, k);
    });
}

bool IsNumberWord(std::string_view word)
{
    // clang-format off
    static constexpr std::array<std::string_view, 24> words = {
        "one",     "two",      "three",    "four",     "five",      "six",       "seven",    "eight",
        "nine",    "ten",      "eleven",   "twelve",   "thirteen",  "fourteen",  "fifteen",  "sixteen",
        "seventeen", "eighteen", "nineteen", "twenty", "thirty",    "forty",     "fifty",    "sixty"};
    // "TWENTY-ONE" is two of them.
    if (const std::size_t dash = word.find('-'); dash != std::string_view::npos)
        return IsNumberWord(word.substr(0, dash)) && IsNumberWord(word.substr(dash + 1));
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return EqualsIgnoringCase(word, w); });
}

bool IsNumber(std::string_view word)
{
    if (word.empty())
        return false;
    if (word.size() <= 4 && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    constexpr std::string_view upper = "IVXLCDM", lower = "ivxlcdm";
    if (word.size() <= 8 && (word.find_first_not_of(upper) == std::string_view::npos ||
                             word.find_first_not_of(lower) == std::string_view::npos))
        return true;
    return IsNumberWord(word);
}

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && IsSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsSpace(line.back()))
        line.remove_suffix(1);
    return line;
}

// Calls `heading(line, title)` for each heading that stands alone between blank lines.
template <typename Heading>
void ForEachHeading(std::string_view text, Heading heading)
{
    bool blankBefore = true;  // the text's start counts as a blank line
    for (std::size_t start = 0; start < text.size();) {
        const TextLine line = LineAt(text, start);
        const std::string_view content = Trimmed(text.substr(start, line.end - start));
        // Only a line starting with a keyword's capital can be one: the rest is skipped at once.
        if (blankBefore && !content.empty() && (content[0] == 'C' || content[0] == 'B' || content[0] == 'P') &&
            IsChapterHeading(content)) {
            const TextLine after = LineAt(text, line.next);
            const bool blankAfter = line.next >= text.size() || Trimmed(text.substr(after.start, after.end - after.start)).empty();
            if (blankAfter)
                heading(line, content);
        }
        blankBefore = content.empty();
        start = line.next;
    }
    // clang-format on
}

}  // namespace

bool IsChapterHeading(std::string_view line)
{
    line = Trimmed(line);
    if (line.size() > kLongestHeading)
        return false;
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || !IsKeyword(line.substr(0, space)))
        return false;
    std::string_view rest = line.substr(space);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const std::size_t numberEnd = std::min(rest.find_first_of(" .:"), rest.size());
    if (!IsNumber(rest.substr(0, numberEnd)))
        return false;
    rest.remove_prefix(numberEnd);
    if (rest.empty())
        return true;
    // A title only behind a '.' or ':' ("CHAPTER IV. THE RETURN"), so that a sentence that
    // starts with "Part two of..." is not taken for one.
    return (rest[0] == '.' || rest[0] == ':') && (rest.size() == 1 || rest[1] == ' ');
}

std::size_t CountChapters(std::string_view text)
{
    std::size_t count = 0;
    ForEachHeading(text, [&](const TextLine&, std::string_view) { ++count; });
    return count;
}

std::size_t MakeChapters(std::string_view text, std::string& out)
{
    std::size_t count = 0, copied = 0;
    ForEachHeading(text, [&](const TextLine& line, std::string_view title) {
        out.append(text.substr(copied, line.start - copied));
        // The heading takes the place of the Insert New Chapter field, at a line's start.
        out += InsertCommand({}, 0, Command::Chapter, title);
        copied = line.end;  // its line end stays
        ++count;
    });
    out.append(text.substr(copied));
    return count;
}

}  // namespace gdx
