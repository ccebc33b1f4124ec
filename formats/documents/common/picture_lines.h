// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "_PIC" lines of a text a reader made, taken out when their pictures are left out.
#include "formats/charset/charset.h"
#include "formats/documents/common/loaded_text.h"

#include <QSet>
#include <QString>
#include <string>

namespace gdx::fmt {

// Takes out every line that is "_PIC name" for one of `names`, with its line end; the
// replaced characters' places move with the text behind them.
void RemovePictureLines(std::string& codes, Unmapped& unmapped, const QSet<QString>& names);

// Leaves out all the images of `loaded`, with their lines, and says why in one note.
void LeaveOutImages(LoadedText& loaded, const QString& reason);

}  // namespace gdx::fmt
