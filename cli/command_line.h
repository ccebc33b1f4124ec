// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/fit_pipeline.h"

#include <QString>
#include <QStringList>

namespace gdx::cli {

struct CommandLine {
    FitOptions options;
    // As arg_bytes.h decodes them; EncodeArgument gives back the bytes the system knows.
    QString input;   // "-" for standard input
    QString output;  // "-" for standard output
    bool stats = false;
    QString usageError;  // set when the arguments cannot be used
};

// Reads the arguments (argv decoded by DecodeArguments); --help and --version print their text
// and end the process.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace gdx::cli
