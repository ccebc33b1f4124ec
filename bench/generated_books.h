// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A long book in the forms word processors save it: RTF as LibreOffice writes it, and the
// OpenDocument and Office Open XML containers; and as the web has it: one HTML page,
// Markdown, and an EPUB with a page per chapter. The same words in all of them, so that the
// readers can be compared; the same book every run.
#include <cstddef>
#include <string>
#include <vector>

namespace gdx::bench {

struct Run {
    std::string text;  // UTF-8
    bool italic = false;
};

struct Paragraph {
    std::vector<Run> runs;
    std::string footnote;  // empty, or the text of a footnote at the paragraph's end
};

struct Chapter {
    std::string title;
    std::vector<Paragraph> paragraphs;
};

// `chapters` chapters of prose, about `textBytes` of text in all.
std::vector<Chapter> GenerateBook(int chapters, std::size_t textBytes);

std::string BookRtf(const std::vector<Chapter>& book);
std::string BookOdt(const std::vector<Chapter>& book);
std::string BookDocx(const std::vector<Chapter>& book);
std::string BookHtml(const std::vector<Chapter>& book);
std::string BookMarkdown(const std::vector<Chapter>& book);
std::string BookEpub(const std::vector<Chapter>& book);

// The book of the speed figures: 300 chapters whose RTF is about 11 MB.
const std::vector<Chapter>& LongBook();

}  // namespace gdx::bench
