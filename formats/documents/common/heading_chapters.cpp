// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/heading_chapters.h"

#include <algorithm>
#include <array>
#include <utility>

namespace gdx::fmt {

namespace {

constexpr int kLevels = 9;

bool IsSpace(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

bool HasText(const std::string& codes, const HeadingLine& heading)
{
    for (std::size_t i = heading.start; i < heading.end && i < codes.size(); ++i)
        if (!IsSpace(codes[i]))
            return true;
    return false;
}

// Whether one of the sorted marks stands in [from, to): such lines do not move, so that no
// mark has to.
bool MarkIn(std::vector<std::size_t>::const_iterator first, std::vector<std::size_t>::const_iterator last,
    std::size_t from, std::size_t to)
{
    const auto at = std::lower_bound(first, last, from);
    return at != last && *at < to;
}

}  // namespace

int HeadingChapterLevel(const std::string& codes, const std::vector<HeadingLine>& headings)
{
    std::array<int, kLevels + 1> count {};
    for (const HeadingLine& heading : headings)
        if (heading.level >= 1 && heading.level <= kLevels && HasText(codes, heading))
            ++count[static_cast<std::size_t>(heading.level)];
    for (int level = 1; level <= kLevels; ++level)
        if (count[static_cast<std::size_t>(level)] > 1)
            return level;
    for (int level = 1; level <= kLevels; ++level)
        if (count[static_cast<std::size_t>(level)] > 0)
            return level;
    return 0;
}

// One pass over the codes: the text between chapter headings is copied as it is, and each
// mark's offset moves by what was put in front of it.
int MakeHeadingChapters(std::string& codes, const std::vector<HeadingLine>& headings, Unmapped& unmapped)
{
    const int level = HeadingChapterLevel(codes, headings);
    if (level == 0)
        return 0;
    std::string out;
    out.reserve(codes.size() + 16 * headings.size());
    std::vector<std::size_t>& marks = unmapped.at;
    std::size_t from = 0, mark = 0;
    const auto copyTo = [&](std::size_t to) {
        for (; mark < marks.size() && marks[mark] < to; ++mark)
            marks[mark] = marks[mark] - from + out.size();
        out.append(codes, from, to - from);
        from = to;
    };
    int made = 0;
    for (const HeadingLine& heading : headings) {
        if (heading.level != level || heading.start < from || heading.end > codes.size() ||
            !HasText(codes, heading))
            continue;
        // Pictures standing just in front of the heading open its chapter, after its title.
        std::string frontispieces;
        if (heading.pictures >= from && heading.pictures < heading.start &&
            !MarkIn(marks.begin() + static_cast<std::ptrdiff_t>(mark), marks.end(), heading.pictures,
                heading.start)) {
            copyTo(heading.pictures);
            frontispieces = codes.substr(heading.pictures, heading.start - heading.pictures);
            from = heading.start;
        }
        copyTo(heading.start);
        out += "_CHA\r\n_TIL ";
        bool space = false, any = false;
        for (std::size_t i = heading.start; i < heading.end; ++i) {
            if (IsSpace(codes[i])) {
                space = any;
                continue;
            }
            if (std::exchange(space, false))
                out += ' ';
            for (; mark < marks.size() && marks[mark] <= i; ++mark)
                marks[mark] = out.size();
            out += codes[i];
            any = true;
        }
        from = heading.end;
        if (!frontispieces.empty()) {
            out += "\r\n";
            if (codes.compare(from, 2, "\r\n") == 0) {
                out += frontispieces;
                from += 2;
            } else {  // the heading ends the text
                out.append(frontispieces, 0, frontispieces.size() - 2);
            }
        }
        ++made;
    }
    copyTo(codes.size());
    codes = std::move(out);
    return made;
}

}  // namespace gdx::fmt
