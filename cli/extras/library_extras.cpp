// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/extras/library_extras.h"

#include "formats/documents/document_readers.h"
#include "formats/pictures/picture_load.h"

namespace gdx::cli {

// Builds the reader table on the first call and returns that same object afterwards.
const FitExtras& LibraryExtras()
{
    // Static because the loader keeps its address for the whole run.
    static const FitExtras extras {
        kFitExtrasVersion, fmt::LibraryDocumentReaders(), &fmt::LoadPicture, &fmt::PictureFromImageData};
    return extras;
}

}  // namespace gdx::cli
