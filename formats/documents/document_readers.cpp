// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/document_readers.h"

#include "formats/documents/images/book_images.h"
#include "formats/documents/web/html_reader.h"
#include "formats/documents/web/markdown_reader.h"
#include "formats/documents/zip_document.h"

namespace gdx::fmt {

// Fills one constant table with the functions that read zip documents, HTML and Markdown and check
// a book's images, and has the short LoadText and OpenText pass it, with their arguments
// unchanged, to the overloads that take a table of readers.
const DocumentReaders& LibraryDocumentReaders()
{
    static constexpr DocumentReaders readers {&ReadZipDocument, &ReadHtml, &ReadMarkdown, &CheckBookImages};
    return readers;
}

LoadedText LoadText(std::string_view bytes, InputFormat format, const QString& calcVar, ChapterMode chapters,
    const QString& folder)
{
    return LoadText(bytes, LibraryDocumentReaders(), format, calcVar, chapters, folder);
}

LoadedText OpenText(std::string_view bytes, const QString& fileName)
{
    return OpenText(bytes, LibraryDocumentReaders(), fileName);
}

}  // namespace gdx::fmt
