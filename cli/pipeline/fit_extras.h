// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/documents/text_file.h"
#include "formats/pictures/picture_settings.h"

namespace gdx::cli {

// The readers glimmerdex-fit keeps in a module of its own, loaded only when an input or output
// needs them: OpenDocument and Word documents and EPUB books (libzip), HTML (gumbo), Markdown
// (md4c) and pictures (Qt's image readers). Those libraries and what they pull in take longer
// to load than most runs take to fit a short text. The program asks for them by name
// (kFitExtrasEntry) and reaches them only through this table; a run is given them in
// FitOptions::extras.
struct FitExtras {
    int version;
    fmt::DocumentReaders documents;
    fmt::PictureFileReader loadPicture;
    fmt::PictureDataReader pictureFromImageData;
};

// Raised whenever FitExtras changes, so that a program never calls into a module built
// from other sources.
constexpr int kFitExtrasVersion = 4;
constexpr const char* kFitExtrasEntry = "glimmerdex_fit_extras";
constexpr const char* kFitExtrasFile = "glimmerdex-fit-extras.so";

// Readers that refuse every document and picture with a message: what a run uses that was
// given none.
const FitExtras& RefusingExtras();

}  // namespace gdx::cli

extern "C" const gdx::cli::FitExtras* glimmerdex_fit_extras();
