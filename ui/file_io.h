// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset.h"

#include <QString>
#include <string>
#include <string_view>

namespace gdx::ui {

struct OpenedText {
    std::string codes;
    fmt::Unmapped unmapped;
    QString error;  // empty on success; otherwise says which file and why, and `codes` is void
};

// Reads a text file: RTF when it starts with "{\rtf", otherwise plain text.
OpenedText ReadTextFile(const QString& path);

// Writes the codes as an RTF document. The file is replaced only once it is complete, so a
// failure leaves any existing file as it was. Returns an empty string on success, otherwise
// a message naming the file and the reason.
QString WriteTextFile(const QString& path, std::string_view codes);

}  // namespace gdx::ui
