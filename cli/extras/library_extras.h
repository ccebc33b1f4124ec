// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/pipeline/fit_extras.h"

namespace gdx::cli {

// The library's own document and picture readers as FitExtras: what the module hands the
// program, and what a test or fuzz target that links every reader gives a run in-process.
const FitExtras& LibraryExtras();

}  // namespace gdx::cli
