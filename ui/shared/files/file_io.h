// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset/charset.h"
#include "formats/pictures/picture_source.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::ui {

// What a file opened as text was: Save Text writes RTF, which may go over RTF and plain text
// but must not replace a word processor's document or a calculator file.
enum class OpenedKind {
    Rtf,
    PlainText,
    Other
};

struct OpenedText {
    std::string codes;
    OpenedKind kind = OpenedKind::Other;
    bool plainText = false;  // read as plain text, whose paragraphs and headings may be shaped
    fmt::Unmapped unmapped;
    QString error;           // empty on success; otherwise says which file and why, and `codes` is void
    bool cancelled = false;  // the user chose none of the file's texts: nothing was read
    int chapters = 0;        // the chapter commands made from the book's headings or contents
    std::vector<fmt::NamedImage> images;  // the book's own pictures, which its "_PIC" lines name
    QStringList imageNotes;               // the book's images left out, and why
};

// Asks which of a calculator file's text variables to open, given one label for each
// ("main\book1 (1,234 bytes)"); the index chosen, or nothing when the user cancels.
using TextChooser = std::function<std::optional<std::size_t>(const QStringList& labels)>;

// Reads a text file, its kind told by the content: RTF, a word processor's document, a
// calculator file, plain text. Of a calculator file with several text variables `choose`
// picks one (the first without it).
OpenedText ReadTextFile(const QString& path, const TextChooser& choose = {});

// Writes the codes as an RTF document. The file is replaced only once it is complete, so a
// failure leaves any existing file as it was. Returns an empty string on success, otherwise
// a message naming the file and the reason.
QString WriteTextFile(const QString& path, std::string_view codes);

}  // namespace gdx::ui
