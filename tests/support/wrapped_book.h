// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain-text books wrapped at 70 columns as the public-domain libraries wrap them, with what
// joining their lines must give.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace gdx::test {

struct WrappedBook {
    std::string wrapped;  // at 70 columns, LF line ends
    std::string joined;   // each paragraph one line, the headings chapters
    std::size_t paragraphs = 0;
};

// The next number of a small generator, so that every run makes the same book.
inline std::size_t NextRandom(std::size_t& lcg)
{
    lcg = lcg * 1103515245 + 12345;
    return lcg >> 16;
}

// A paragraph of `count` words drawn from `words`: wrapped at 70 columns and ended by a blank
// line in `wrapped`; one line ended by `joinedEnd` in `joined`.
inline void AddParagraph(WrappedBook& book, std::span<const char* const> words, int count, std::size_t& lcg,
    std::string_view joinedEnd)
{
    std::string line;
    for (int w = 0; w < count; ++w) {
        const std::string word = words[NextRandom(lcg) % words.size()];
        if (!line.empty() && line.size() + 1 + word.size() > 70) {
            book.wrapped += line + "\n";
            book.joined += line + " ";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    book.wrapped += line + "\n\n";
    book.joined += line;
    book.joined += joinedEnd;
    ++book.paragraphs;
}

}  // namespace gdx::test
