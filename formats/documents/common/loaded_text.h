// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/reflow/reflow.h"
#include "formats/charset/charset.h"
#include "formats/files/failure.h"
#include "formats/pictures/picture_source.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace gdx::fmt {

// How the bytes of a text are to be taken: told by their content, or as one kind.
enum class InputFormat {
    Auto,
    Rtf,
    Utf8,
    Ti,
    Calc,
    Html,
    Markdown
};

// Whether a book's structure (its headings, its table of contents) or a plain text's chapter
// headings become the reader's chapter commands: one setting for every reader.
using ChapterMode = gdx::ChapterMode;

// One image of a book, and all of them: a calculator picture never needs more.
inline constexpr qint64 kMaxBookImageBytes = qint64(16) << 20;
inline constexpr qint64 kMaxBookImagesBytes = qint64(256) << 20;
// More pictures than a calculator could hold; past them, further images are left out.
inline constexpr int kMaxBookImages = 256;
// The images left out are each named up to this many; the rest are counted.
inline constexpr int kMaxImageNotes = 50;

// What every reader of a text gives: the calculator codes, lines ending in CR LF, and the
// characters it had to replace.
struct LoadedText {
    std::string codes;
    Unmapped unmapped;
    Failure error;     // when failed, `codes` must not replace the user's text
    int chapters = 0;  // the chapter commands the reader made from the book's structure
    // Read as plain text (UTF-8, UTF-16 or raw codes told by the content), whose paragraphs
    // and chapter headings may still be shaped (core/reflow/reflow.h); not a document's text.
    bool plainText = false;
    // A book's own images that its "_PIC" lines name, kept with the text until it is exported.
    std::vector<NamedImage> images {};
    QStringList notes {};  // what of the book was left out and why (images that are no pictures)
};

}  // namespace gdx::fmt
