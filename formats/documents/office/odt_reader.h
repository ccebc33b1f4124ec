// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/documents/common/loaded_text.h"
#include "formats/documents/zip/zip_container.h"

namespace gdx::fmt {

// Whether an open ZIP container is an OpenDocument Text document.
bool IsOdt(const ZipContainer& zip);

// The body text of an OpenDocument Text document as calculator codes: headings and
// paragraphs as lines, list labels, table cells a line each, footnotes at the end, hidden
// and deleted text left out. A damaged or encrypted document gives an error.
LoadedText ReadOdt(const ZipContainer& zip, ChapterMode chapters = ChapterMode::None);

}  // namespace gdx::fmt
