// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/pipeline/fit_pipeline.h"
#include "cli/input/input_file.h"
#include "formats/files/failure.h"

#include <functional>

namespace gdx::cli {

// Takes back every byte the sink was given, so that the output can start afresh; false when
// that failed (the sink keeps the reason).
using TakeBack = std::function<bool()>;

// Reads the rest of `input` and fits the text, as RunFit does. A long plain text is fitted a
// part at a time as it is read, in the same memory over and over; anything else is read whole
// first. Parts beyond ASCII need `takeBack` (empty: the output cannot be taken back) and an
// input that can be read again: a text that a late byte shows not to be UTF-8 is read again
// from its start and fitted whole, as calculator codes. Without them, only plain ASCII comes
// in parts. A failure to read goes to `readError`, and the report is then empty.
FitReport ReadAndFit(InputFile& input, const FitOptions& options, const ByteSink& sink,
    const TakeBack& takeBack, fmt::Failure& readError);

}  // namespace gdx::cli
