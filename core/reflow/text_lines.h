// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

namespace gdx {

// One line of a text whose lines end in LF or CR LF: [start, end) is its content, `next`
// where the following line starts (the text's size behind the last one).
struct TextLine {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

inline TextLine LineAt(std::string_view text, std::size_t start)
{
    TextLine line {start, text.size(), text.size()};
    if (const void* lf = std::memchr(text.data() + start, '\n', text.size() - start)) {
        line.next = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        line.end = line.next - 1;
        if (line.end > start && text[line.end - 1] == '\r')
            --line.end;
    }
    return line;
}

// The content without the spaces and tabs at its end.
inline std::size_t TrimmedEnd(std::string_view text, const TextLine& line)
{
    std::size_t end = line.end;
    while (end > line.start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return end;
}

}  // namespace gdx
