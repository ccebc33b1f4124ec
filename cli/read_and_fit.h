// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/fit_pipeline.h"
#include "cli/input_file.h"
#include "formats/files/file_error.h"

namespace gdx::cli {

// Reads the rest of `input` and fits the text, as RunFit does. A long text of plain ASCII is
// fitted a part at a time as it is read, in the same memory over and over; anything else is
// read whole first. A failure to read goes to `readError`, and the report is then empty.
FitReport ReadAndFit(InputFile& input, const FitOptions& options, const ByteSink& sink,
                     fmt::FileError& readError);

}  // namespace gdx::cli
