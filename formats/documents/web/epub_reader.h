// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// EPUB 2 and 3 books: the package its container names, the pages of its spine in reading
// order read as HTML, and one chapter per top-level entry of its table of contents (the
// EPUB 3 navigation document, else the EPUB 2 toc.ncx).
#include "formats/documents/common/loaded_text.h"
#include "formats/documents/zip/zip_container.h"

namespace gdx::fmt {

// Whether an open ZIP container is an EPUB book: its "mimetype" entry says so, or it has
// the container file only EPUB books have.
bool IsEpub(const ZipContainer& zip);

// The book's text; a book whose pages are encrypted (DRM) is refused by the scheme's name.
// Only the book's own pages are read: nothing outside the container is fetched.
LoadedText ReadEpub(const ZipContainer& zip, ChapterMode chapters);

}  // namespace gdx::fmt
