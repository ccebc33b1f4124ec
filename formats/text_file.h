// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/charset.h"

#include <QString>
#include <string_view>

namespace gdx::fmt {

enum class InputFormat { Auto, Rtf, Utf8, Ti };

struct LoadedText {
    std::string codes;
    Unmapped unmapped;
    QString error;       // empty on success; when set, `codes` must not replace the user's text
};

// The text of a file's bytes: RTF when they start with "{\rtf" (Auto), else plain text.
LoadedText LoadText(std::string_view bytes, InputFormat format = InputFormat::Auto);

}  // namespace gdx::fmt
