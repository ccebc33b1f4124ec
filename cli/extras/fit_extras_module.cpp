// SPDX-License-Identifier: GPL-3.0-or-later
// The module's one entry: the readers that need libzip, gumbo, md4c and Qt's image classes.
#include "cli/fit_extras.h"

#include "formats/documents/web/html_reader.h"
#include "formats/documents/web/markdown_reader.h"
#include "formats/documents/zip_document.h"

extern "C" const gdx::cli::FitExtras* glimmerdex_fit_extras()
{
    static const gdx::cli::FitExtras extras{
        gdx::cli::kFitExtrasVersion,
        &gdx::fmt::ReadZipDocument,
        &gdx::fmt::ReadHtml,
        &gdx::fmt::ReadMarkdown,
        &gdx::fmt::LoadPicture,
        &gdx::fmt::PictureFromImageData,
    };
    return &extras;
}
