// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/documents/text_file.h"

namespace gdx::fmt {

// The library's own readers of zip-based documents, HTML and Markdown.
const DocumentReaders& LibraryDocumentReaders();

// LoadText and OpenText with the library's own readers, for the programs that link them all.
LoadedText LoadText(std::string_view bytes, InputFormat format = InputFormat::Auto,
    const QString& calcVar = {}, ChapterMode chapters = ChapterMode::Auto, const QString& folder = {});
LoadedText OpenText(std::string_view bytes, const QString& fileName = {});

}  // namespace gdx::fmt
