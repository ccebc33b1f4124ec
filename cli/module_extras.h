// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/pipeline/fit_extras.h"

namespace gdx::cli {

// The readers of glimmerdex-fit's module (glimmerdex-fit-extras.so, beside the program or in
// its private library folder), loaded the first time one of them is called, from whichever
// thread; should the module be missing or of another version, each refuses with the reason.
const FitExtras& ModuleExtras();

}  // namespace gdx::cli
