// SPDX-License-Identifier: GPL-3.0-or-later
// The module's one entry: the readers that need libzip, gumbo, md4c and Qt's image classes.
#include "cli/extras/library_extras.h"

extern "C" const gdx::cli::FitExtras* glimmerdex_fit_extras()
{
    return &gdx::cli::LibraryExtras();
}
