// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Markdown (CommonMark) read with md4c, the parser Qt itself uses: rendered to HTML and read
// as HTML is, so that a book gives the same text in either form.
#include "formats/documents/common/loaded_text.h"

#include <QString>
#include <string_view>

namespace gdx::fmt {

// The text of a Markdown book: headings (made chapters as `chapters` says), paragraphs whose
// lines are joined as CommonMark joins them, list items with their labels, code blocks line
// by line, emphasis and links as their words, images in `folder` as pictures (see ReadHtml).
LoadedText ReadMarkdown(
    std::string_view bytes, ChapterMode chapters = ChapterMode::Auto, const QString& folder = {});

}  // namespace gdx::fmt
