// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/documents/common/loaded_text.h"
#include "formats/documents/zip/zip_container.h"

namespace gdx::fmt {

// Whether an open ZIP container is an Office Open XML word-processing document.
bool IsDocx(const ZipContainer& zip);

// The body text of an Office Open XML document as calculator codes: paragraphs as lines,
// list labels, table cells a line each, fields as their shown result, footnotes and
// endnotes at the end, hidden and deleted text left out. A damaged document gives an error.
LoadedText ReadDocx(const ZipContainer& zip, ChapterMode chapters = ChapterMode::None);

}  // namespace gdx::fmt
