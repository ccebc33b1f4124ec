// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/documents/common/loaded_text.h"

#include <string_view>

namespace gdx::fmt {

// A ZIP container's text: an OpenDocument Text or Office Open XML document read as its
// words, an EPUB book with its chapters as `chapters` says, anything else refused with a
// message naming what it seems to be.
LoadedText ReadZipDocument(std::string_view bytes, ChapterMode chapters = ChapterMode::Auto);

}  // namespace gdx::fmt
